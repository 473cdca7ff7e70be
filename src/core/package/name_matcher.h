#pragma once
// Package entry names against "*" patterns, without regard to ASCII letter case.

#include <string_view>

namespace quarnel {

// Without "*" the two must be equal. With one, the text before the first "*" must equal the name's
// beginning and the text after the last "*" its end, each compared only as far as the shorter of the
// two reaches; whatever stands between the first and the last "*" is ignored.
bool NameMatches(std::string_view name, std::string_view pattern);

}  // namespace quarnel
