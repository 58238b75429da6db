#!/usr/bin/env python3
"""Writes the video search artwork into resources/images/: the hot-words flame and the
search field's clear button. Run from the repository root; the SVGs are committed."""

from home_icons import RED, write


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n  {body}\n</svg>\n')


# The hot-words flame: 15 x 25, a drop of fire with a light core.
write("search_media_hot", svg(15, 25,
                              f'<path d="M7.5 3 C9 8 14 10 13.5 16 C13 20.5 10.5 23 7.5 23 '
                              f'C4.5 23 1.5 20.5 1.5 16.5 C1.5 13 4 11.5 5 8.5 C6 11 6.5 12 7.5 12.5 '
                              f'C8.5 9.5 8.5 6 7.5 3 Z" fill="{RED}"/>'
                              f'<path d="M7.5 14.5 C9 16.5 10.5 18 9.8 20 C9.3 21.3 8.4 22 7.5 22 '
                              f'C6.3 22 5.2 21 5.2 19.5 C5.2 17.8 6.8 16.8 7.5 14.5 Z" fill="#ffd36b"/>'))

# The clear button: 28 x 28, a grey disc with a white cross.
write("brwser_text_delete", svg(28, 28,
                                '<circle cx="14" cy="14" r="7" fill="#b4b4b4"/>'
                                '<path d="M11.2 11.2 L16.8 16.8 M16.8 11.2 L11.2 16.8" '
                                'stroke="white" stroke-width="1.6" stroke-linecap="round"/>'))
