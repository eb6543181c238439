// The C++ header on its own, compiled under each compiler with every warning an error,
// with the designated outputs a user writes.
#include "tarnex.hpp"

int main() {
    const double x[] = {1, 2, 3, 4, 5, 6}, y[] = {2, 3, 5, 4, 6, 7};
    double coefficients[2];
    tarnex::polycurvefit(x, y, 1, {.coefficients = coefficients});
    return static_cast<int>(tarnex::smoothsg(x, 1).size());
}
