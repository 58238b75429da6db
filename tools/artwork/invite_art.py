#!/usr/bin/env python3
"""Writes the artwork of the activity and invitation pages into resources/images/: the
picture shown until an activity's own arrives (default_picture), the invite page's
small prize key (recommend_short_btn) and its thin line (recommend_line), and the
pressed form of the white key (login_btn_cancel_h). Run from the repository root; the
SVGs are committed."""

from home_icons import write


def default_picture():
    # Any proportion: a light card with a picture sign in its middle.
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="300" height="120" viewBox="0 0 300 120" '
            'preserveAspectRatio="xMidYMid slice">\n'
            '  <rect width="300" height="120" fill="#eeeef0"/>\n'
            '  <rect x="128" y="40" width="44" height="34" rx="3" fill="none" stroke="#c4c4c8" '
            'stroke-width="2.4"/>\n'
            '  <path d="M131 71 L143 57 L152 66 L158 60 L169 71 Z" fill="#c4c4c8"/>\n'
            '  <circle cx="160" cy="49" r="3.5" fill="#c4c4c8"/>\n'
            '</svg>\n')


def short_button():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="75" height="25" viewBox="0 0 75 25" '
            'preserveAspectRatio="none">\n'
            '  <rect width="75" height="25" rx="4" fill="#b6121a"/>\n'
            '</svg>\n')


def line():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="10" height="1" viewBox="0 0 10 1" '
            'preserveAspectRatio="none">\n'
            '  <rect width="10" height="1" fill="#d8d8dc"/>\n'
            '</svg>\n')


def white_key_pressed():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="267.5" height="45" '
            'viewBox="0 0 267.5 45" preserveAspectRatio="none">\n'
            '  <rect x="0.5" y="0.5" width="266.5" height="44" rx="22" fill="#e4e4e8" '
            'stroke="#c0c0c4"/>\n'
            '</svg>\n')


def main():
    write("default_picture", default_picture())
    write("recommend_short_btn", short_button())
    write("recommend_line", line())
    write("login_btn_cancel_h", white_key_pressed())


if __name__ == "__main__":
    main()
