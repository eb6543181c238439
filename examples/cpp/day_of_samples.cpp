// A day of one-second temperature samples, 86 400 of them, through the C++ interface:
// smoothed, counted, fitted and drawn as a spline through the hourly readings.
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "tarnex.hpp"

int main() {
    const std::size_t n = 86400;
    std::vector<double> hours(n), celsius(n);
    for (std::size_t i = 0; i < n; ++i) {
        hours[i] = static_cast<double>(i) / 3600.0;
        const double noise = 0.4 * std::sin(static_cast<double>(i) * 12.9898);
        celsius[i] = 14.0 + 6.0 * std::sin((hours[i] - 9.0) * 3.14159265358979 / 12.0) + noise;
    }

    // 13 points, the smoothed value.
    const std::vector<double> smooth = tarnex::smoothsg(celsius, 5);
    std::printf("at noon: %.4f measured, %.4f smoothed\n", celsius[43200], smooth[43200]);

    const std::array<double, 3> bounds = {10.0, 15.0, 20.0};
    const std::vector<double> seconds = tarnex::frequency(smooth, bounds);
    std::printf("seconds up to 10, to 15, to 20, above: %g %g %g %g\n", seconds[0], seconds[1], seconds[2],
                seconds[3]);

    const tarnex::fit f = tarnex::polycurvefit(hours, celsius, 2);
    std::printf("parabola: %.5f %+.5f h %+.6f h^2, R^2 %.4f\n", f.coefficients[0], f.coefficients[1],
                f.coefficients[2], f.r_squared);

    // The hourly readings, a spline through them, and its value at half past twelve.
    std::vector<double> hour(25), reading(25);
    for (std::size_t h = 0; h <= 24; ++h) {
        hour[h] = static_cast<double>(h);
        reading[h] = celsius[h == 24 ? n - 1 : h * 3600];
    }
    const std::vector<double> table = tarnex::cubicsplines(hour, reading);
    std::printf("spline through the hours at 12:30: %.4f (measured %.4f)\n", tarnex::calcspline(hour, table, 12.5),
                celsius[45000]);

    // Too short for the window: the defined zeros, and the status says why.
    tarnex::status s;
    const std::vector<double> zeros = tarnex::smoothsg(std::span(celsius).first(3), 2, 0, s);
    std::printf("3 samples, a 7-point window: %g %g %g (%s)\n", zeros[0], zeros[1], zeros[2], s.reason.c_str());

    try {
        (void)tarnex::smoothsg(celsius, 9);
    } catch (const tarnex::error& e) {
        std::printf("refused, status %d: %s\n", static_cast<int>(e.code()), e.what());
    }
    return 0;
}
