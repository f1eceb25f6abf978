// The account service, paths under /users.svc/Rest/, and the password-reset page that
// the reset mails link to. User ids, e-mail addresses and passwords arrive in the field
// cipher; passwords are kept only as argon2id hashes and never leave the server, not in
// an answer, a mail or a log line.
#pragma once

#include "Clock.h"
#include "FieldCipher.h"
#include "LoginGuard.h"
#include "PasswordHasher.h"
#include "ResetMailer.h"
#include "Storage.h"

#include <string_view>

namespace quenvar {

class AccountService {
public:
    AccountService(Storage& storage, FieldCipher cipher, PasswordHasher& hasher, ResetMailer& mailer,
                   std::shared_ptr<const Clock> clock);

    std::string valid(std::string_view body, const std::string& address);
    std::string account(std::string_view body);
    // Hands the reset to the mailer and answers at once, the same for every address.
    std::string password(std::string_view body);
    std::string profile(std::string_view body);
    // Changing the password or the e-mail needs the current password ("oldpass"), checked
    // under the lockout; a new password gives the account a new player id.
    std::string updateProfile(std::string_view body, const std::string& address);

    // The reset page (HTML): the form, and its submission.
    std::string resetForm(const std::string& code) const;
    std::string resetSubmit(const std::string& code, const std::string& pass, const std::string& repeat);

    const FieldCipher& cipher() const { return cipher_; }

private:
    Storage& storage_;
    FieldCipher cipher_;
    PasswordHasher& hasher_;
    ResetMailer& mailer_;
    LoginGuard guard_;
    std::shared_ptr<const Clock> clock_;
};

} // namespace quenvar
