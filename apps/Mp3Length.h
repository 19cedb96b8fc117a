// The playing time of MP3 data, from its frame headers alone (nothing is decoded),
// so the headless runner knows when a one-shot effect has run out.
#pragma once
#include <string>
#include <string_view>

// Seconds of audio, or a negative number when the bytes hold no MPEG audio frame.
double mp3Length(std::string_view bytes);

// The length of a game sound by file name, through the search path; read once per
// name. Negative when the file is missing or not MP3.
double soundLength(const std::string& fileName);
