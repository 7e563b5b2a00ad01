// The web addresses of the about box and the help chooser: values of the
// product's registry key, with neutral defaults when a value is missing.
#pragma once

#include <string>

namespace host {

// The product page; the language's display name is appended to it.
std::string ProductPageAddress();
// The maker's site, shown in the about box.
std::string MakerSiteAddress();
// The maker's help page.
std::string HelpPageAddress();

inline constexpr const char* kDefaultProductPage =
    "https://www.example.com/quillarven/query.php?app=03&ver=01.00&act=00&lng=";
inline constexpr const char* kDefaultMakerSite = "https://www.example.com";
inline constexpr const char* kDefaultHelpPage =
    "https://www.example.com/quillarven/query.php?link=03010001";

}  // namespace host
