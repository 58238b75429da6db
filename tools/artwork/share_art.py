#!/usr/bin/env python3
"""Writes the share panel's artwork into resources/images/: the platform tiles the login
art does not draw (WeChat timeline and favourites, QZone, SMS, copy link), the cancel
key, the default share picture and the football-cup picture that achievement and
invitation shares draw their text onto. Run from the repository root; the SVGs are
committed."""

from home_icons import RED, write
from login_art import svg, tile

FONT = 'font-family="Noto Sans CJK SC, DejaVu Sans, sans-serif"'


def main():
    write("more_share_wechart_timeline", tile(
        '<circle cx="20" cy="20" r="9" fill="none" stroke="white" stroke-width="2.4"/>\n'
        '  <path d="M20 11 L20 20 M29 20 L20 20 M20 29 L24 21 M11 20 L19 16" stroke="white" stroke-width="2"/>',
        "#3cb035"))
    write("more_share_wechart_shoucang", tile(
        '<path d="M13 10 L27 10 L27 31 L20 25 L13 31 Z" fill="white"/>', "#f2a43a"))
    write("more_share_qqzone", tile(
        '<path d="M20 8 L24 16 L33 17 L26 23 L28 32 L20 27.5 L12 32 L14 23 L7 17 L16 16 Z" fill="white"/>',
        "#f5b400"))
    write("more_share_message", tile(
        '<rect x="9" y="11" width="22" height="15" rx="4" fill="white"/>\n'
        '  <path d="M14 26 L13 31 L19 26 Z" fill="white"/>', "#4cd964"))
    write("more_share_copylink", tile(
        '<rect x="10" y="17" width="13" height="8" rx="4" fill="none" stroke="white" stroke-width="2.4"/>\n'
        '  <rect x="17" y="15" width="13" height="8" rx="4" fill="none" stroke="white" stroke-width="2.4"/>',
        "#5a8dee"))
    # The cancel key carries its title in red over the picture: a plain light key.
    write("more_share_button", svg(40, 40,
          '<circle cx="20" cy="20" r="19" fill="white" stroke="#d0d0d0" stroke-width="1"/>'))
    write("more_share_content", svg(120, 120,
          f'<rect width="120" height="120" rx="18" fill="{RED}"/>\n'
          '  <rect x="28" y="34" width="64" height="40" rx="5" fill="none" stroke="white" stroke-width="6"/>\n'
          '  <path d="M46 88 L74 88" stroke="white" stroke-width="6" stroke-linecap="round"/>'))
    write("ouzhoubei_xuanyao", svg(375, 300,
          '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
          '<stop offset="0" stop-color="#0d5c2e"/><stop offset="1" stop-color="#1f8a47"/>'
          '</linearGradient></defs>\n'
          '  <rect width="375" height="300" fill="url(#g)"/>\n'
          '  <rect x="20" y="110" width="335" height="170" fill="none" stroke="white" stroke-opacity="0.6" stroke-width="3"/>\n'
          '  <path d="M187.5 110 L187.5 280" stroke="white" stroke-opacity="0.6" stroke-width="3"/>\n'
          '  <circle cx="187.5" cy="195" r="34" fill="none" stroke="white" stroke-opacity="0.6" stroke-width="3"/>\n'
          '  <circle cx="300" cy="230" r="22" fill="white"/>\n'
          '  <path d="M300 214 L312 223 L307 238 L293 238 L288 223 Z" fill="#222222"/>\n'
          f'  <text x="187.5" y="96" text-anchor="middle" font-size="26" font-weight="bold" {FONT} fill="#ffe600">Football Cup</text>'))


if __name__ == "__main__":
    main()
