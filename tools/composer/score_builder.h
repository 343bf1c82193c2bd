// Turns a parsed score into a module: synthesizes the instruments, expands tracks, phrases and
// chords into pattern cells, places pattern breaks and free-standing effects, and resolves the
// order list.
#pragma once

#include <string>

#include "tools/composer/score.h"
#include "tools/modfile/mod_file.h"

namespace composer {

// Period of note index 0..59 (C-0 .. B-4) at finetune 0, as the player's table holds them.
int NotePeriod(int note);
// Parses "C-3" / "C#3" into a note index; -1 when malformed.
int ParseNote(const std::string& text);

bool BuildModule(const Score& score, modfile::Module* module, std::string* error);

}  // namespace composer
