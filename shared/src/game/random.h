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


// A computed value made whole: to the nearest, halves to the even neighbour.
int roundHalfEven(double value);
// The letter a grid cell gets for a draw r in [0, 1) out of letterCount
// letters: r × (letterCount − 1) in single precision, made whole as above. So
// the first and last letters come up half as often as each one between; one
// letter always gives 0.
int drawLetterIndex(int letterCount, double r);

} // namespace tarrow
