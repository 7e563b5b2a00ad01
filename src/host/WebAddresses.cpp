#include "host/WebAddresses.h"

#include <string_view>

#include "acad/mGlobals.h"
#include "host/ProductInfo.h"
#include "host/RegistryText.h"

namespace host {
namespace {

// A value of the product's key, the one the start-up reads the data folder from.
std::string ProductValue(std::string_view name, std::string_view fallback) {
  const auto& g = acad::globals();
  const std::string key = g.RegistryKeyPrefix + g.AppName + "\\" +
                          std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor);
  std::string value = RegGetString(os::kHKeyLocalMachine, key, name);
  return value.empty() ? std::string(fallback) : value;
}

}  // namespace

std::string ProductPageAddress() { return ProductValue("ProductPage", kDefaultProductPage); }
std::string MakerSiteAddress() { return ProductValue("MakerSite", kDefaultMakerSite); }
std::string HelpPageAddress() { return ProductValue("HelpPage", kDefaultHelpPage); }

}  // namespace host
