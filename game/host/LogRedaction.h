// Keeps account secrets and personal data out of log lines: the values of the JSON members
// "pid", "devid", "uid", "pass" and "email" are written as "***". Works on any text (a cut
// answer, a request body), not only on JSON that parses.
#pragma once

#include <string>

std::string redactSecrets(std::string json);
