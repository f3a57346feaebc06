#pragma once
// The program's one random source and the draws the games make from it.
#include <functional>

namespace tarrow {

// The program's one random source: uniform in [0, 1).
double rnd();
// Seeds from the seconds since midnight, as every game does at start-up.
void seedRandomFromTimer();
// Tests install a seeded or scripted source; an empty function restores the default.
void setRandomSource(std::function<double()> source);

} // namespace tarrow
