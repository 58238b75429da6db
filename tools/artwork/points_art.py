#!/usr/bin/env python3
"""Writes the points artwork into resources/images/: the picture of the points toast (a
gold coin with a star, 40 x 40 pt). Run from the repository root; the SVGs are
committed."""

from home_icons import write


def coin():
    star = ("M20 9.5 L22.9 16.1 L30 16.7 L24.6 21.4 L26.3 28.4 L20 24.6 "
            "L13.7 28.4 L15.4 21.4 L10 16.7 L17.1 16.1 Z")
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">\n'
            '  <circle cx="20" cy="20" r="19" fill="#f5b81c"/>\n'
            '  <circle cx="20" cy="20" r="15.5" fill="none" stroke="#fff3c4" stroke-width="1.6"/>\n'
            f'  <path d="{star}" fill="#ffffff"/>\n'
            '</svg>\n')


def main():
    write("integral_toast", coin())


if __name__ == "__main__":
    main()
