/*
 * Returns the rotozoom textures and pictures as fixed-length views that copy nothing.
 */
#include "rotozoom_assets.h"

#include "rotozoom_assets_data.h"

namespace rotozoom {

std::span<const uint8_t, kQuarterBytes> PatternQuarter() { return data::kPatternQuarter; }
std::span<const uint8_t, kQuarterBytes> PlasmaQuarter() { return data::kPlasmaQuarter; }
// This view is 64000 bytes, 768 fewer than the other two pictures, which end in a palette.
std::span<const uint8_t, kPicturePixels> TitlePicture() { return data::kTitlePicture; }
std::span<const uint8_t, kPictureBytes> GridPicture() { return data::kGridPicture; }
std::span<const uint8_t, kPictureBytes> ClosingPicture() { return data::kClosingPicture; }

}  // namespace rotozoom
