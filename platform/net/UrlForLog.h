#pragma once

#include <string>
#include <string_view>

namespace net {

// The address as it may be written to a log: user name, password, query and fragment removed.
// "https://user:pw@cdn.example/a/b?token=x#f" -> "https://cdn.example/a/b".
std::string UrlForLog(std::string_view url);

}  // namespace net
