// The program's six effects, in the order it runs them. Each returns when it has ended; all but
// the closing picture end on points of the song.
#pragma once

#include "parts/rotozoom/rotozoom_context.h"

namespace rotozoom {

// From the opening's last screen: its colours fade into pulsing grey bands, then the title's
// four one-bit layers sweep in on rows 4..7. Installs the timer at 60 Hz.
void RunTitleTransition(RotozoomContext& context);
void RunPatternRotozoom(RotozoomContext& context);
void RunRotozoomPlasma(RotozoomContext& context);
void RunPaletteScrollPicture(RotozoomContext& context);
void RunStripeRotozoom(RotozoomContext& context);
void RunClosingPicture(RotozoomContext& context);

}  // namespace rotozoom
