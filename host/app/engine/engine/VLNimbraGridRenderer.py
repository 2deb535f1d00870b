"""The renderer script that an analysis starts as a child process: quendral's command line."""

import sys

import quendral

if __name__ == "__main__":
    sys.exit(quendral.run())
