// Text lookup of the text table "localized.txt".
#pragma once

#include <string>
#include <string_view>

// The text of `key` in the text table (also an empty text), the key itself when the table has none.
std::string LocalizedString(std::string_view key);
// No key: the empty text.
std::string LocalizedString();
