"""Plain NumPy versions of the engine's arithmetic, written from the rules, that the tests and the
benchmarks compare with."""
