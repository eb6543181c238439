#!/usr/bin/python3
"""What a NumPy and SciPy user writes for `tarnex smoothsg --points P DATA`: read the column,
smooth it by the least-squares quadratic of P points (polynomial order 2, the value itself),
write the series.

Usage: numpy_smoothsg.py DATA POINTS OUT
"""
import sys

import numpy as np
from scipy.signal import savgol_filter

data = np.loadtxt(sys.argv[1])
np.savetxt(sys.argv[3], savgol_filter(data, int(sys.argv[2]), 2))
