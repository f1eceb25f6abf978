// The key a user name is found by: Unicode case folding with NFKC normalisation
// (NFKC_Casefold, through ICU), so that "Émile" and "émile", "ｆrank" and "frank", or a
// name with an invisible soft hyphen and one without, are one account. For ASCII names
// the key is the name in lowercase, as before.
#pragma once

#include <string>
#include <string_view>

namespace quenvar {

// text is valid UTF-8.
std::string foldUserName(std::string_view text);

} // namespace quenvar
