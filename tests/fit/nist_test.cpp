// The NIST StRD polynomial datasets (public domain, copied under nist/) against
// their certified values. The normal equations square the design matrix's
// condition number, so each dataset has its own floor of correct digits; Filip's
// normal matrix is singular in double precision and must be flagged.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fit/nist_data.h"
#include "support/arrays.h"
#include "support/test_host.h"
#include "tarnex.h"

namespace tarnex::testing {
namespace {

// Runs POLYCURVEFIT on polynomial datasets read from CSV and compares its result column 2 with
// certified numbers. The first test walks a table of Certified entries, turning each coefficient,
// standard error and summary statistic into a count of correct digits held against that entry's
// floor. The second fits degree 10 to Filip and looks only at the singularity indicator. Both use
// a TestHost, whose recorded message boxes must stay empty.
struct Certified {
    const char* name;
    std::int16_t degree;
    double digits;  // the floor this fit reaches through the normal equations
    // Constant term first, degree + 1 entries in each: the test indexes both up to the degree
    // without a bounds check.
    std::vector<double> coefficients, coefficientErrors;
    double stdError, rSquared;
};

TEST(NistPolynomials, ReachTheirDigitsOfTheCertifiedValues) {
    TestHost host;
    const Certified datasets[] = {
        {"Norris", 1, 11, {-0.262323073774029, 1.00211681802045}, {0.232818234301152, 0.429796848199937E-03},
         0.884796396144373, 0.999993745883712},
        {"Pontius", 2, 11, {0.673565789473684E-03, 0.732059160401003E-06, -0.316081871345029E-14},
         {0.107938612033077E-03, 0.157817399981659E-09, 0.486652849992036E-16}, 0.205177424076185E-03,
         0.999999900178537},
        {"Wampler1", 5, 6, {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}, 0, 1},
        {"Wampler2", 5, 9, {1, 0.1, 0.01, 0.001, 0.0001, 0.00001}, {0, 0, 0, 0, 0, 0}, 0, 1},
        {"Wampler3", 5, 6, {1, 1, 1, 1, 1, 1},
         {2152.32624678170, 2363.55173469681, 779.343524331583, 101.475507550350, 5.64566512170752, 0.112324854679312},
         2360.14502379268, 0.999995559025820},
        {"Wampler4", 5, 6, {1, 1, 1, 1, 1, 1},
         {215232.624678170, 236355.173469681, 77934.3524331583, 10147.5507550350, 564.566512170752, 11.2324854679312},
         236014.502379268, 0.957478440825662},
        {"Wampler5", 5, 6, {1, 1, 1, 1, 1, 1},
         {21523262.4678170, 23635517.3469681, 7793435.24331583, 1014755.07550350, 56456.6512170752, 1123.24854679312},
         23601450.2379268, 0.224668921574940E-02},
    };
    for (const Certified& c : datasets) {
        Points p = ReadPoints(c.name);
        // ReadPoints gives empty vectors when the file can't be opened, so a missing dataset stops
        // here.
        ASSERT_FALSE(p.x.empty()) << c.name;
        HostArray x = HostArray::Column(p.x), y = HostArray::Column(p.y);
        ValueArray* result = POLYCURVEFIT(x.get(), y.get(), c.degree);
        ASSERT_NE(result, nullptr) << c.name;
        Result r = ReadResult(result);
        const int D = c.degree;
        for (int k = 0; k <= D; ++k) {
            // A floor of 11 allows a relative error of 1e-11; a NaN estimate fails too, since its
            // comparison is false.
            EXPECT_GE(Digits(r.at(k, 2), c.coefficients[k]), c.digits) << c.name << " c" << k;
            // The errors follow the D + 1 coefficients: for degree 2, rows 0 to 2 hold
            // coefficients and rows 3 to 5 their errors.
            EXPECT_GE(Digits(r.at(D + 1 + k, 2), c.coefficientErrors[k]), c.digits) << c.name << " error of c" << k;
        }
        // Where the certified value is 0, as for Wampler1, Digits measures absolute error, so a
        // floor of 6 allows up to 1e-6.
        EXPECT_GE(Digits(r.at(2 * D + 2, 2), c.stdError), c.digits) << c.name << " s";
        EXPECT_GE(Digits(r.at(2 * D + 3, 2), c.rSquared), c.digits) << c.name << " R2";
        EXPECT_EQ(r.at(2 * D + 5, 2), 0.0) << c.name << " indicator";
    }
    EXPECT_TRUE(host.boxes.empty());
}

TEST(NistPolynomials, FilipIsFlaggedSingular) {
    TestHost host;
    Points p = ReadPoints("Filip");
    // Catches a missing or truncated file before the fit.
    ASSERT_EQ(p.x.size(), 82u);
    HostArray x = HostArray::Column(p.x), y = HostArray::Column(p.y);
    ValueArray* result = POLYCURVEFIT(x.get(), y.get(), 10);
    ASSERT_NE(result, nullptr);
    // Row 25 is the indicator row 2 * D + 5 for degree 10.
    EXPECT_EQ(ReadResult(result).at(25, 2), 1.0);
    EXPECT_TRUE(host.boxes.empty());
}

}  // namespace
}  // namespace tarnex::testing
