// Account service.
#include "AccountService.h"

#include "JsonRequest.h"
#include "NameFold.h"
#include "ServerLog.h"


namespace quenvar {
namespace {

// Answers the game's account requests: login, sign-up, reset mail, and reading and changing a
// profile, plus the two web pages of a password reset. A request body is parsed, its protected
// members are decrypted and checked, and only then is storage asked or changed; the outcome goes
// back as a JSON string, or as HTML for the reset pages. User names are looked up by their folded
// form, while profile requests name the player by the pid that login hands out. Setting a new
// password replaces that pid, so the old one stops working.
constexpr size_t kMaxCipher = 4096;  // Base64 of the largest protected field
constexpr size_t kMaxText = 128;
constexpr size_t kMaxUid = 100;
constexpr size_t kMaxPass = 1024;
constexpr size_t kMinPassChars = 4;

// Checks only the rough shape: printable, no space, at most 254 bytes, and exactly one @ with
// something on both sides. "a@b" passes; "a@", "@b" and "a@b@c" do not.
bool validEmail(const std::string& email) {
    if (email.size() > 254 || !isPrintable(email) || email.find(' ') != std::string::npos) return false;
    auto at = email.find('@');
    return at != std::string::npos && at > 0 && at + 1 < email.size() && email.find('@', at + 1) == std::string::npos;
}

// Reads the protected member name and decrypts it into out.
bool protectedField(JsonRequest& req, const FieldCipher& cipher, const char* name, std::string& out,
                    std::string& error) {
    std::string text;
    // The limit applies to the cipher text, so callers still have to check the length of the
    // decrypted value.
    if (!req.str(name, text, kMaxCipher)) {
        error = req.error();
        return false;
    }
    auto plain = cipher.decrypt(text);
    // Failed decryption and bytes that are not UTF-8 get the same message. The output is written
    // only on success.
    if (!plain || !isValidUtf8(*plain)) {
        error = std::string("Member \"") + name + "\" is not readable cipher text";
        return false;
    }
    out = std::move(*plain);
    return true;
}

// Covers both quote characters too, so the result fits inside an attribute value as well as in
// text. Working character by character keeps the & of an entity just written from being escaped
// again.
std::string htmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Inserts both arguments as they are, so callers must escape any outside text first.
std::string page(const std::string& title, const std::string& content) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body><h1>" + title + "</h1>\n" + content + "\n</body></html>\n";
}

// An empty result means the password is accepted. The minimum counts characters and the maximum
// counts bytes: three umlauts are six bytes but still too short. The messages carry no full stop,
// because resetSubmit adds one.
std::string passwordRule(const std::string& pass) {
    if (utf8Length(pass) < kMinPassChars) return "Password must be at least 4 characters";
    if (pass.size() > kMaxPass) return "Password is too long";
    return {};
}

} // namespace

// The guard takes a copy of the clock pointer before it is moved from. Members are initialised in
// the order the class declares them, so guard_ has to be declared ahead of clock_.
AccountService::AccountService(Storage& storage, FieldCipher cipher, PasswordHasher& hasher, ResetMailer& mailer,
                               std::shared_ptr<const Clock> clock)
    : storage_(storage), cipher_(std::move(cipher)), hasher_(hasher), mailer_(mailer), guard_(storage, clock),
      clock_(std::move(clock)) {}

// A refusal by the guard, an unknown name and a wrong password all give the same "no"; errors are
// kept for requests that cannot be read.
std::string AccountService::valid(std::string_view body, const std::string& address) {
    JsonRequest req;
    std::string uid, pass, error;
    if (!req.parse(body)) return JsonAnswer::error(req.error());
    if (!protectedField(req, cipher_, "uid", uid, error) || !protectedField(req, cipher_, "pass", pass, error))
        return JsonAnswer::error(error);
    const std::string key = foldUserName(uid);
    auto no = [] { return JsonAnswer().add("valid", "no").finish(); };
    // Asked before the lookup, so known and unknown names are treated alike. Each granted reserve
    // is followed by exactly one failed or succeeded call on the same key and address; a new
    // return path must keep to that.
    if (!guard_.reserve(key, address)) return no();
    auto account = storage_.accountByUidKey(key);
    if (!account) {
        // An unknown name still goes through the hasher and counts as a failed try, as a wrong
        // password does.
        hasher_.verifyDummy(pass);
        guard_.failed(key, address);
        return no();
    }
    if (!hasher_.verify(account->passHash, pass)) {
        guard_.failed(key, address);
        return no();
    }
    guard_.succeeded(key, address);
    // Only a successful login has both the plain password and proof that it is right, so an
    // outdated hash is renewed here. The pid stays as it was.
    if (hasher_.needsRehash(account->passHash)) storage_.setPasswordHash(account->pid, hasher_.hash(pass));
    return JsonAnswer().add("valid", "yes").add("pid", account->pid).finish();
}

// The checks run from cheap to costly, with hashing near the end, and the first one that fails
// decides the message.
std::string AccountService::account(std::string_view body) {
    JsonRequest req;
    std::string name, email, uid, pass, error;
    int64_t type = 0;
    if (!req.parse(body) || !req.str("name", name, kMaxText)) return JsonAnswer::error(req.error());
    if (!protectedField(req, cipher_, "email", email, error) || !protectedField(req, cipher_, "uid", uid, error) ||
        !protectedField(req, cipher_, "pass", pass, error))
        return JsonAnswer::error(error);
    if (!req.integer("type", type, INT32_MIN, INT32_MAX)) return JsonAnswer::error(req.error());
    if (!isPrintable(name)) return JsonAnswer::error("Name must not hold control characters");
    if (uid.empty()) return JsonAnswer::error("User name is empty");
    if (uid.size() > kMaxUid || !isPrintable(uid)) return JsonAnswer::error("User name is not valid");
    if (!validEmail(email)) return JsonAnswer::error("E-mail address is not valid");
    if (auto rule = passwordRule(pass); !rule.empty()) return JsonAnswer::error(rule);
    const std::string key = foldUserName(uid);
    // Answers early and spares the hashing, but does not settle the matter: another sign-up may
    // take the name before createAccount runs, so that result is checked too.
    if (storage_.accountByUidKey(key)) return JsonAnswer::error("User name already taken");
    AccountRecord a;
    a.pid = randomHexKey();
    a.uid = uid;
    a.name = name;
    a.email = email;
    a.type = type;
    a.passHash = hasher_.hash(pass);
    // The address is stored as typed and also in lower case, the form in which the reset request
    // passes it on.
    if (!storage_.createAccount(a, key, asciiLower(email), clock_->nowMs()))
        return JsonAnswer::error("User name already taken");
    // The answer carries no pid; the player gets it by logging in.
    return JsonAnswer().finish();
}

// Reports an error only when the request itself cannot be read; otherwise the answer is the same
// whatever the address.
std::string AccountService::password(std::string_view body) {
    JsonRequest req;
    std::string email, error;
    if (!req.parse(body)) return JsonAnswer::error(req.error());
    if (!protectedField(req, cipher_, "email", email, error)) return JsonAnswer::error(error);
    if (!validEmail(email)) return JsonAnswer().finish();  // the same answer as for an unknown address
    // Whether the address has accounts is looked up later, off this path, so the answer
    // takes the same time either way.
    mailer_.request(asciiLower(email));
    return JsonAnswer().finish();
}

std::string AccountService::profile(std::string_view body) {
    JsonRequest req;
    std::string pid;
    if (!req.parse(body) || !req.str("pid", pid, kMaxText)) return JsonAnswer::error(req.error());
    // An id that does not have the form of a key never reaches storage and gets the same answer as
    // an unknown one.
    auto a = isHexKey(pid) ? storage_.accountByPid(pid) : std::nullopt;
    if (!a) return JsonAnswer::error("Unknown player");
    return JsonAnswer()
        .add("name", a->name)
        .add("city", a->city)
        .add("cont", a->cont)
        .add("email", cipher_.encrypt(a->email))
        .add("pass", "")
        .finish();
}

// Changes name, city and country code freely, but a new password or address needs the current
// password. All checks come before the single write, so a refused request leaves the profile
// unchanged.
std::string AccountService::updateProfile(std::string_view body, const std::string& address) {
    JsonRequest req;
    std::string name, email, pid, pass, current, city, cont, error;
    if (!req.parse(body) || !req.str("name", name, kMaxText)) return JsonAnswer::error(req.error());
    if (!protectedField(req, cipher_, "email", email, error)) return JsonAnswer::error(error);
    if (!req.str("pid", pid, kMaxText)) return JsonAnswer::error(req.error());
    if (!protectedField(req, cipher_, "pass", pass, error)) return JsonAnswer::error(error);
    if (!req.str("city", city, kMaxText) || !req.str("cont", cont, kMaxText)) return JsonAnswer::error(req.error());
    // Optional, because a request that changes neither password nor e-mail does not need it.
    const bool hasCurrent = req.has("oldpass");
    if (hasCurrent && !protectedField(req, cipher_, "oldpass", current, error)) return JsonAnswer::error(error);
    if (!isPrintable(name) || !isPrintable(city) || !isPrintable(cont))
        return JsonAnswer::error("Profile fields must not hold control characters");
    if (!validEmail(email)) return JsonAnswer::error("E-mail address is not valid");
    // An empty password means the old one is kept, so the password rule is skipped.
    if (!pass.empty())
        if (auto rule = passwordRule(pass); !rule.empty()) return JsonAnswer::error(rule);
    auto account = isHexKey(pid) ? storage_.accountByPid(pid) : std::nullopt;
    if (!account) return JsonAnswer::error("Unknown player");
    // The player id alone may have leaked (it travels with every restore): what takes the
    // account over, its password and the address its resets go to, needs the password too.
    if (!pass.empty() || email != account->email) {
        if (!hasCurrent || current.empty())
            return JsonAnswer::error("The current password is needed to change the password or the e-mail");
        // The same folded key as at login, so tries made here and there count against the same
        // name. A refusal by the guard reads like a wrong password.
        const std::string key = foldUserName(account->uid);
        if (!guard_.reserve(key, address)) return JsonAnswer::error("The current password is not correct");
        if (!hasher_.verify(account->passHash, current)) {
            guard_.failed(key, address);
            return JsonAnswer::error("The current password is not correct");
        }
        guard_.succeeded(key, address);
    }
    // A new password retires the old player id: whoever held it must log in again.
    const std::string newPid = pass.empty() ? pid : randomHexKey();
    const std::string hash = pass.empty() ? std::string() : hasher_.hash(pass);
    // Finds the record by the old pid and stores the new one with the other changes. It can still
    // fail although the account was found above, for instance if the pid has been replaced since.
    if (!storage_.updateProfile(pid, newPid, name, email, asciiLower(email), city, cont, hash))
        return JsonAnswer::error("Unknown player");
    // The caller must use this pid from now on; it differs from the one sent only when the
    // password changed.
    return JsonAnswer().add("pid", newPid).finish();
}

// Fills in the code from the link only if it has the form of a key; otherwise the field starts
// empty and the player can type it.
std::string AccountService::resetForm(const std::string& code) const {
    const std::string value = isHexKey(code) ? code : std::string();
    return page("Quenvar password reset",
                "<form method=\"post\" action=\"/reset\">\n"
                "<p><label>Code <input name=\"code\" size=\"40\" value=\"" + htmlEscape(value) + "\"></label></p>\n"
                "<p><label>New password <input type=\"password\" name=\"pass\"></label></p>\n"
                "<p><label>Repeat it <input type=\"password\" name=\"repeat\"></label></p>\n"
                "<p><button type=\"submit\">Set the new password</button></p>\n</form>");
}

std::string AccountService::resetSubmit(const std::string& code, const std::string& pass,
                                        const std::string& repeat) {
    auto again = [&](const std::string& why) {
        // Only a code in key form goes into the link, so it needs no URL escaping.
        return page("Quenvar password reset", "<p>" + htmlEscape(why) + "</p>\n<p><a href=\"/reset?code=" +
                                                  (isHexKey(code) ? code : std::string()) + "\">Try again</a></p>");
    };
    // Both password checks come before the code is consumed, so a typing slip does not use it up
    // and the player can try again with the same link.
    if (pass != repeat) return again("The two passwords differ.");
    if (auto rule = passwordRule(pass); !rule.empty()) return again(rule + ".");
    // Storage is asked by the SHA-256 of the code, not the code itself, so whatever stores codes
    // must hash them the same way.
    auto pid = isHexKey(code) ? storage_.consumeResetCode(sha256Hex(code), clock_->nowMs()) : std::nullopt;
    if (!pid) return page("Quenvar password reset", "<p>This code is not valid: it may have been used or have expired. "
                                                    "Ask the game for a new one.</p>");
    auto account = storage_.accountByPid(*pid);
    if (!account) return page("Quenvar password reset", "<p>This account no longer exists.</p>");
    // Stores a fresh pid along with the hash, so a device still holding the old pid has to log in
    // again.
    storage_.setPassword(*pid, randomHexKey(), hasher_.hash(pass));
    // Uses the key that login uses, so the guard clears the right name.
    guard_.cleared(foldUserName(account->uid));
    return page("Quenvar password changed", "<p>Your new password is set. Log in with it in the game.</p>");
}

} // namespace quenvar
