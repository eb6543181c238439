// The NIST StRD polynomial datasets under nist/ (public domain): their points,
// and how many digits of a certified value an estimate keeps.
#ifndef TARNEX_TESTS_FIT_NIST_DATA_H
#define TARNEX_TESTS_FIT_NIST_DATA_H

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace tarnex::testing {

struct Points {
    std::vector<double> x, y;
};

inline Points ReadPoints(const std::string& name) {
    std::ifstream in(std::string(TARNEX_NIST_DATA) + "/" + name + ".csv");
    Points p;
    std::string line;
    std::getline(in, line);  // x,y
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const std::size_t comma = line.find(',');
        p.x.push_back(std::stod(line.substr(0, comma)));
        p.y.push_back(std::stod(line.substr(comma + 1)));
    }
    return p;
}

// Correct digits: -log10 of the relative error, or of the absolute one where
// the certified value is 0; 15 for an exact match.
inline double Digits(double estimate, double certified) {
    const double error = certified == 0 ? std::fabs(estimate) : std::fabs(estimate - certified) / std::fabs(certified);
    return error == 0 ? 15.0 : -std::log10(error);
}

}  // namespace tarnex::testing

#endif
