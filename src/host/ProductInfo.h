// The product's version information: its name, version and legal notice.
#pragma once

#include <string_view>

namespace host {

inline constexpr std::string_view kProductName = "Tarnwickstole";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;

inline constexpr std::string_view kCompanyName = "Orvelle";
inline constexpr std::string_view kLegalNoticePrefix = "Copyright ";
inline constexpr std::string_view kLegalCopyright = "(c) 2024";

// The end-user agreement shown in the about box.
inline constexpr std::string_view kAgreementText =
    "Ce logiciel est fourni tel quel, sans garantie d'aucune sorte. Son utilisation est "
    "soumise aux conditions de la licence qui l'accompagne. Toute reproduction ou "
    "distribution non autorisée est interdite.\r\n\r\n"
    "This software is provided as is, without warranty of any kind. Its use is subject to "
    "the terms of the licence that comes with it. Any unauthorised copying or distribution "
    "is prohibited.";

}  // namespace host
