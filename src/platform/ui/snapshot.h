// An SVG picture of a form (15 twips to a pixel): the frame with its caption,
// every visible control at its place with its texts, disabled ones greyed.
#pragma once

#include <string>

namespace ui {

class Form;

inline constexpr double kTwipsPerPixel = 15;

std::string svgPicture(const Form& form);

}  // namespace ui
