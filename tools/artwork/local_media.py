#!/usr/bin/env python3
"""Writes the local media artwork into resources/images/: the push button of the video and
music rows (normal and loading), the push picture of the video page's push bar, the row
icons of the local media home, the empty-list and refused-access prompts, the empty album
poster and the album row arrow. Run from the repository root; the SVGs are committed."""

from home_icons import RED, write

GREY = "#9a9a9a"
LIGHT = "#d9d9d9"


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n  {body}\n</svg>\n')


def tv(x, y, w, h, colour, width=2.0):
    # A screen with a small stand.
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="3" fill="none" '
            f'stroke="{colour}" stroke-width="{width}"/>'
            f'<path d="M{x + w / 2 - 5} {y + h + 4} L{x + w / 2 + 5} {y + h + 4}" '
            f'stroke="{colour}" stroke-width="{width}" stroke-linecap="round"/>')


def arrow_up(cx, cy, colour, size=6.0, width=2.0):
    return (f'<path d="M{cx} {cy + size} L{cx} {cy - size} M{cx - size * 0.7} {cy - size * 0.3} '
            f'L{cx} {cy - size} L{cx + size * 0.7} {cy - size * 0.3}" fill="none" '
            f'stroke="{colour}" stroke-width="{width}" stroke-linecap="round" '
            f'stroke-linejoin="round"/>')


# The push button: 60 x 60, the glyph inside the ring's 33-point square in the middle.
write("push_ico_on", svg(60, 60,
                         f'<circle cx="30" cy="30" r="13" fill="none" stroke="{LIGHT}" stroke-width="3"/>'
                         + arrow_up(30, 30, RED, 5.5, 2.2)))
write("push_ico_bg", svg(60, 60,
                         f'<circle cx="30" cy="30" r="13" fill="none" stroke="#f0d0d0" stroke-width="3"/>'
                         f'<rect x="26" y="26" width="8" height="8" rx="1.5" fill="{RED}"/>'))

# The push bar's picture: white, on the green bar.
write("browser_push_img", svg(120, 24,
                              tv(2, 2, 26, 16, "white") + arrow_up(15, 10, "white", 4.5, 2)
                              + '<text x="36" y="17" font-family="DejaVu Sans, Noto Sans CJK SC" '
                                'font-size="14" fill="white">推送到电视</text>'))

# Row icons of the local media home, 30 x 30.
write("roq_local_picture", svg(30, 30,
                               f'<rect x="3" y="5" width="24" height="20" rx="3" fill="none" stroke="{RED}" stroke-width="2"/>'
                               f'<circle cx="10" cy="11" r="2.5" fill="{RED}"/>'
                               f'<path d="M5 23 L12 16 L17 20 L21 15 L26 21" fill="none" stroke="{RED}" stroke-width="2" stroke-linejoin="round"/>'))
write("roq_local_movie", svg(30, 30,
                             f'<rect x="3" y="6" width="24" height="18" rx="3" fill="none" stroke="{RED}" stroke-width="2"/>'
                             f'<path d="M12.5 10.5 L19.5 15 L12.5 19.5 Z" fill="{RED}"/>'))
write("roq_local_music", svg(30, 30,
                             f'<path d="M11 22 L11 7 L24 4 L24 19" fill="none" stroke="{RED}" stroke-width="2" stroke-linejoin="round"/>'
                             f'<circle cx="8" cy="22" r="3.5" fill="{RED}"/><circle cx="21" cy="19" r="3.5" fill="{RED}"/>'))


def prompt(w, h, glyph, text):
    return svg(w, h, glyph + f'<text x="{w / 2}" y="{h - 14}" text-anchor="middle" '
                             'font-family="DejaVu Sans, Noto Sans CJK SC" font-size="14" '
                             f'fill="{GREY}">{text}</text>')


write("prompt_image", prompt(225, 225,
                             f'<rect x="52" y="40" width="120" height="96" rx="10" fill="none" stroke="{LIGHT}" stroke-width="5"/>'
                             f'<circle cx="84" cy="72" r="11" fill="{LIGHT}"/>'
                             f'<path d="M60 128 L95 95 L118 115 L136 98 L165 126" fill="none" stroke="{LIGHT}" stroke-width="5" stroke-linejoin="round"/>',
                             "手机里还没有照片"))
write("prompt_video", prompt(200, 180,
                             f'<rect x="40" y="30" width="120" height="86" rx="10" fill="none" stroke="{LIGHT}" stroke-width="5"/>'
                             f'<path d="M88 55 L116 73 L88 91 Z" fill="{LIGHT}"/>',
                             "手机里还没有视频"))
write("prompt_music", prompt(200, 180,
                             f'<path d="M82 110 L82 40 L140 28 L140 98" fill="none" stroke="{LIGHT}" stroke-width="6" stroke-linejoin="round"/>'
                             f'<circle cx="70" cy="110" r="14" fill="{LIGHT}"/><circle cx="128" cy="98" r="14" fill="{LIGHT}"/>',
                             "手机里还没有音乐"))
write("access", svg(320, 300,
                    f'<rect x="120" y="60" width="80" height="64" rx="8" fill="none" stroke="{LIGHT}" stroke-width="5"/>'
                    f'<path d="M136 60 L136 44 Q136 26 160 26 Q184 26 184 44 L184 60" fill="none" stroke="{LIGHT}" stroke-width="5"/>'
                    f'<circle cx="160" cy="90" r="7" fill="{LIGHT}"/>'
                    '<text x="160" y="170" text-anchor="middle" font-family="DejaVu Sans, Noto Sans CJK SC" '
                    f'font-size="15" fill="{GREY}">无法访问照片和视频</text>'
                    '<text x="160" y="196" text-anchor="middle" font-family="DejaVu Sans, Noto Sans CJK SC" '
                    f'font-size="12" fill="{GREY}">请在设置中允许本应用访问照片</text>'))
write("ablum_default", svg(90, 90,
                           f'<rect width="90" height="90" fill="#f2f2f2"/>'
                           f'<rect x="22" y="26" width="46" height="38" rx="4" fill="none" stroke="{LIGHT}" stroke-width="3"/>'
                           f'<circle cx="35" cy="39" r="4.5" fill="{LIGHT}"/>'))
write("home_arrow_icon", svg(8, 13,
                             '<path d="M1.5 1.5 L6.5 6.5 L1.5 11.5" fill="none" stroke="#c7c7cc" '
                             'stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/>'))
