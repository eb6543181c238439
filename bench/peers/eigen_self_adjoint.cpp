// Peer of DIAGONALIZE: Eigen's SelfAdjointEigenSolver, eigenvectors included.
#include <vector>

#include <Eigen/Eigenvalues>
#include <benchmark/benchmark.h>

#include "../bench_arrays.h"

namespace tarnex::bench {
namespace {

// The solver is made once for the size, as a user repeating the work would; compute()
// reads the matrix without changing it.
void BM_EigenSelfAdjoint(benchmark::State& state) {
    const auto n = static_cast<Eigen::Index>(state.range(0));
    const std::vector<double> values = SymmetricMatrix(static_cast<std::size_t>(n));
    const Eigen::MatrixXd matrix = Eigen::Map<const Eigen::MatrixXd>(values.data(), n, n);
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(n);
    for (auto _ : state) {
        solver.compute(matrix, Eigen::ComputeEigenvectors);
        benchmark::DoNotOptimize(solver.eigenvalues().data());
        benchmark::DoNotOptimize(solver.eigenvectors().data());
    }
}
BENCHMARK(BM_EigenSelfAdjoint)->Arg(10)->Arg(30)->Arg(90)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnex::bench
