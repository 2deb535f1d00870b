#!/bin/sh
# Prints a Python 3.12 that really starts: a version manager's shim may exist and still fail.
for candidate in python3.12 python3 "${PYENV_ROOT:-$HOME/.pyenv}"/versions/3.12*/bin/python; do
    if "$candidate" -c 'import sys; assert sys.version_info[:2] == (3, 12); print(sys.executable)' \
        2>/dev/null; then
        exit 0
    fi
done
echo "Python 3.12 was not found. Install it, or name it: make PYTHON=/path/to/python3.12" >&2
exit 1
