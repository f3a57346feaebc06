/*
 * Gives the program's random numbers from a fixed-seed engine or an installed override, and turns
 * such a number into a letter index by rounding half to even.
 */
#include "game/random.h"

#include <QTime>
#include <cmath>
#include <random>

namespace tarrow {

namespace {
std::mt19937_64 &engine()
{
    static std::mt19937_64 e(0);
    return e;
}
std::function<double()> &randomOverride()
{
    static std::function<double()> f;
    return f;
}
} // namespace

double rnd()
{
    if (randomOverride())
        return randomOverride()();
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine());
}

void seedRandomFromTimer()
{
    engine().seed(std::uint64_t(QTime::currentTime().msecsSinceStartOfDay()));
}

void setRandomSource(std::function<double()> source) { randomOverride() = std::move(source); }

int roundHalfEven(double value)
{
    // The default rounding mode of the machine is to nearest, ties to even.
    return int(std::nearbyint(value));
}

int drawLetterIndex(int letterCount, double r)
{
    // Zero or one letter always gives index 0.
    if (letterCount <= 1)
        return 0;
    // The product is formed in float before rounding. For 5 letters, r = 0.375 gives 1.5, which
    // rounds to 2, and r = 0.125 gives 0.5, which rounds to 0.
    const float product = float(r) * float(letterCount - 1);
    return roundHalfEven(double(product));
}

} // namespace tarrow
