// Ordering the eigenpairs by descending eigenvalue.
#include "eigen/jacobi.h"

namespace tarnex {

void SortEigenPairs(const Doubles* v, double* d, int n) {
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < n; ++i) {
            // Strictly smaller only: equal eigenvalues keep the order this gap sequence gives them.
            for (int j = i - gap; j >= 0 && d[j] < d[j + gap]; j -= gap) {
                const double held = d[j];
                d[j] = d[j + gap];
                d[j + gap] = held;
                for (int k = 0; k < n; ++k) {
                    const double x = v[k].get(j);
                    v[k].put(j, v[k].get(j + gap));
                    v[k].put(j + gap, x);
                }
            }
        }
    }
}

}  // namespace tarnex
