#!/usr/bin/python3
"""What a NumPy user writes for `tarnex frequency DATA BINS`: read both columns, count the
values into the bins the bounds make, write the counts.

Usage: numpy_frequency.py DATA BINS OUT
"""
import sys

import numpy as np

data = np.loadtxt(sys.argv[1])
bounds = np.loadtxt(sys.argv[2])
counts, _ = np.histogram(data, bins=bounds)
np.savetxt(sys.argv[3], counts)
