#!/usr/bin/env python3
"""Writes the icons of the service-tab entries the local stand-in's layout document names
("icon" and "placeholder" of its items) into resources/images/: the TV assistant, the
phone's media, the film catalogue, the update log and the user agreement, each a white
glyph on a round tile in the accent red (47 x 47, the multi-entry tile's icon). Run from
the repository root; the SVGs are committed."""

from home_icons import RED, write

GLYPHS = {
    # a TV with its stand and a signal
    "service_entry_tv": '<rect x="11" y="14" width="25" height="17" rx="2" fill="none" '
                        'stroke="white" stroke-width="2.5"/><path d="M18 35 L29 35" '
                        'stroke="white" stroke-width="2.5" stroke-linecap="round"/>'
                        '<path d="M19 10 L23.5 14 L28 10" fill="none" stroke="white" '
                        'stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>',
    # a phone beside a note
    "service_entry_media": '<rect x="12" y="10" width="13" height="24" rx="2.5" fill="none" '
                           'stroke="white" stroke-width="2.5"/><circle cx="18.5" cy="30" r="1.3" '
                           'fill="white"/><path d="M30 27 L30 15 L37 13 L37 25" fill="none" '
                           'stroke="white" stroke-width="2"/><circle cx="28" cy="27.5" r="2.5" '
                           'fill="white"/><circle cx="35" cy="25.5" r="2.5" fill="white"/>',
    # a strip of film
    "service_entry_film": '<rect x="11" y="13" width="25" height="21" rx="2" fill="none" '
                          'stroke="white" stroke-width="2.5"/><path d="M11 19 L36 19 M11 28 '
                          'L36 28" stroke="white" stroke-width="2"/><path d="M21 21 L21 26 '
                          'L26 23.5 Z" fill="white"/>',
    # a list with a clock hand
    "service_entry_log": '<path d="M13 15 L27 15 M13 21 L27 21 M13 27 L22 27" stroke="white" '
                         'stroke-width="2.5" stroke-linecap="round"/><circle cx="31" cy="29" '
                         'r="6" fill="none" stroke="white" stroke-width="2"/><path d="M31 26 '
                         'L31 29 L33.5 30.5" fill="none" stroke="white" stroke-width="1.8" '
                         'stroke-linecap="round"/>',
    # a page with a tick
    "service_entry_agreement": '<path d="M15 11 L28 11 L33 16 L33 36 L15 36 Z" fill="none" '
                               'stroke="white" stroke-width="2.5" stroke-linejoin="round"/>'
                               '<path d="M19 25 L23 29 L29 21" fill="none" stroke="white" '
                               'stroke-width="2.5" stroke-linecap="round" '
                               'stroke-linejoin="round"/>',
}


def icon(glyph):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="47" height="47" viewBox="0 0 47 47">\n'
            f'  <circle cx="23.5" cy="23.5" r="23" fill="{RED}"/>\n  {glyph}\n</svg>\n')


def main():
    for name, glyph in GLYPHS.items():
        write(name, icon(glyph))


if __name__ == "__main__":
    main()
