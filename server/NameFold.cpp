// User name keys through ICU.
#include "NameFold.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace quenvar {

// Normalises and case-folds the name in one ICU pass, converting UTF-8 to UTF-16 and back, and
// throws std::runtime_error when ICU lacks the folding data or reports a failure, so the caller
// gets a complete key or none.
std::string foldUserName(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU: no NFKC_Casefold data");
    const auto source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    const icu::UnicodeString folded = fold->normalize(source, status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU: the user name does not fold");
    std::string out;
    folded.toUTF8String(out);
    return out;
}

} // namespace quenvar
