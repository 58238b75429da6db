#!/usr/bin/env python3
"""Writes the wallet artwork into resources/images/: the balance card's repeating
background (a red tile with a faint diagonal weave, 40 x 40 pt) and the detail header's
small purse (18 x 20 pt). Run from the repository root; the SVGs are committed."""

from home_icons import write


def card_tile():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">\n'
            '  <rect width="40" height="40" fill="#d8343c"/>\n'
            '  <path d="M0 40 L40 0 M-10 10 L10 -10 M30 50 L50 30" stroke="#e2545a" '
            'stroke-width="6"/>\n'
            '</svg>\n')


def purse():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="18" height="20" viewBox="0 0 18 20">\n'
            '  <rect x="1" y="5" width="16" height="13" rx="2" fill="#b6121a"/>\n'
            '  <path d="M3 5 L12 1.5 L14 5" fill="none" stroke="#b6121a" stroke-width="1.6" '
            'stroke-linejoin="round"/>\n'
            '  <rect x="11" y="9.5" width="6" height="4" rx="1" fill="#ffffff"/>\n'
            '</svg>\n')


if __name__ == "__main__":
    write("wallet_bg", card_tile())
    write("wallet_detail", purse())
