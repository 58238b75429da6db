#!/usr/bin/env python3
"""Writes the artwork of the TV remote screen into resources/images/: the back arrow,
the placeholder for TVs without a remote page, the jump and loudness tips, the function
bar's tile, the mute icons, the slider thumb, the lower-row highlight, the menu keys,
the direction pad's arrows and OK, the direction page's guide, the play and pause
buttons, the poster page and its close button, and the tip overlay's close button.
Run from the repository root; the SVGs are committed."""

import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "images")
RED = "#b6121a"
W = "#ffffff"


def write(name, w, h, body):
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
                f'viewBox="0 0 {w} {h}">\n  {body}\n</svg>\n')


def stroke(d, colour=W, width=3, extra=""):
    return (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round" {extra}/>')


write("remote_left_back", 30, 30, stroke("M19 5 L8 15 L19 25", width=3.2))

# A TV with a question for devices that get no remote page.
write("prompt_remote", 240, 260,
      '<rect x="30" y="40" width="180" height="112" rx="10" fill="none" stroke="#ffffff" '
      'stroke-opacity="0.55" stroke-width="5"/>'
      '<path d="M96 170 H144 M120 152 V170" stroke="#ffffff" stroke-opacity="0.55" '
      'stroke-width="5" stroke-linecap="round"/>'
      '<path d="M104 82 Q104 66 120 66 Q136 66 136 80 Q136 92 120 98 V108" fill="none" '
      'stroke="#ffffff" stroke-opacity="0.75" stroke-width="6" stroke-linecap="round"/>'
      '<circle cx="120" cy="124" r="4.5" fill="#ffffff" fill-opacity="0.75"/>'
      '<text x="120" y="214" font-family="sans-serif" font-size="17" fill="#ffffff" '
      'fill-opacity="0.7" text-anchor="middle">此设备暂无遥控页</text>')

# Jump tips: double chevrons forward and back.
write("image_jump_1", 44, 32, stroke("M6 4 L20 16 L6 28 M22 4 L36 16 L22 28", width=4))
write("image_jump_2", 44, 32, stroke("M38 4 L24 16 L38 28 M22 4 L8 16 L22 28", width=4))


def speaker(waves):
    body = '<path d="M4 13 H12 L22 5 V33 L12 25 H4 Z" fill="#ffffff"/>'
    if waves == 0:
        body += stroke("M28 13 L38 25 M38 13 L28 25", width=3)
    for i in range(waves):
        r = 8 + 7 * i
        body += stroke(f"M{24 + r * 0.2:.1f} {19 - r} A {r} {r} 0 0 1 {24 + r * 0.2:.1f} "
                       f"{19 + r}", width=3)
    return body


write("image_sound_1", 44, 38, speaker(2))
write("image_sound_2", 44, 38, speaker(1))
write("image_sound_3", 44, 38, speaker(0))

# Function bar: a dark tile with a hairline on top.
write("buttomBarBg", 8, 60,
      '<rect width="8" height="60" fill="#1b1c20"/><rect width="8" height="1" '
      'fill="#ffffff" fill-opacity="0.12"/>')

write("remote_new_sound_on", 30, 30,
      '<path d="M4 11 H10 L17 5 V25 L10 19 H4 Z" fill="#ffffff"/>' +
      stroke("M21 10 A 6 6 0 0 1 21 20", width=2.4) + stroke("M24 6 A 11 11 0 0 1 24 24",
                                                             width=2.4))
write("remote_new_sound_off", 30, 30,
      '<path d="M4 11 H10 L17 5 V25 L10 19 H4 Z" fill="#ffffff" fill-opacity="0.6"/>' +
      stroke("M20 11 L27 19 M27 11 L20 19", colour=RED, width=2.6))
write("slide_thumb_new_up", 22, 22,
      f'<circle cx="11" cy="11" r="9" fill="#ffffff"/><circle cx="11" cy="11" r="4" '
      f'fill="{RED}"/>')
write("liveLine", 20, 20,
      f'<rect width="20" height="20" fill="{RED}" fill-opacity="0.55"/>'
      f'<rect y="18" width="20" height="2" fill="{RED}"/>')

# Menu keys.
write("tv_icon_back", 28, 28, stroke("M10 6 L4 12 L10 18 M4 12 H18 A6 6 0 0 1 18 24 H12",
                                     width=2.6))
write("tv_icon_home", 28, 28, stroke("M4 14 L14 5 L24 14 M7 12 V24 H21 V12", width=2.6))
write("tv_icon_menu", 28, 28, stroke("M5 7 H23 M5 14 H23 M5 21 H23", width=2.6))

# Direction pad.
write("arrow_up", 24, 16, stroke("M3 13 L12 4 L21 13", width=3))
write("arrow_down", 24, 16, stroke("M3 3 L12 12 L21 3", width=3))
write("arrow_left", 16, 24, stroke("M13 3 L4 12 L13 21", width=3))
write("arrow_right", 16, 24, stroke("M3 3 L12 12 L3 21", width=3))
write("OK", 40, 22,
      '<text x="20" y="18" font-family="sans-serif" font-size="19" font-weight="bold" '
      'fill="#ffffff" text-anchor="middle">OK</text>')

# The direction page's guide: a finger swiping and tapping.
write("tvRemoteTip", 240, 170,
      '<rect x="2" y="2" width="236" height="166" rx="14" fill="#000000" fill-opacity="0.55"/>'
      + stroke("M40 60 H200", width=3, extra='stroke-dasharray="6 8"')
      + stroke("M184 48 L200 60 L184 72", width=3)
      + '<circle cx="120" cy="60" r="14" fill="#ffffff" fill-opacity="0.85"/>'
      '<text x="120" y="112" font-family="sans-serif" font-size="16" fill="#ffffff" '
      'text-anchor="middle">滑动切换方向</text>'
      '<text x="120" y="140" font-family="sans-serif" font-size="16" fill="#ffffff" '
      'text-anchor="middle">轻点确认</text>')

# Play strip.
write("btn_play_up", 50, 60,
      '<path d="M18 19 L35 30 L18 41 Z" fill="#ffffff"/>')
write("btn_pause_up", 50, 60,
      '<rect x="17" y="19" width="6" height="22" rx="1.5" fill="#ffffff"/>'
      '<rect x="28" y="19" width="6" height="22" rx="1.5" fill="#ffffff"/>')

# Poster page: twice as high as wide.
write("poster", 300, 600,
      '<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
      f'<stop offset="0" stop-color="{RED}"/><stop offset="1" stop-color="#3a0508"/>'
      '</linearGradient></defs><rect width="300" height="600" fill="url(#g)"/>'
      '<rect x="60" y="150" width="180" height="112" rx="10" fill="none" stroke="#ffffff" '
      'stroke-width="6"/><path d="M126 186 L166 206 L126 226 Z" fill="#ffffff"/>'
      '<text x="150" y="330" font-family="sans-serif" font-size="30" font-weight="bold" '
      'fill="#ffffff" text-anchor="middle">电视助手</text>'
      '<text x="150" y="372" font-family="sans-serif" font-size="17" fill="#ffffff" '
      'fill-opacity="0.85" text-anchor="middle">在电视上安装，手机遥控更顺手</text>')
write("close", 44, 44,
      '<circle cx="22" cy="22" r="15" fill="#000000" fill-opacity="0.45"/>' +
      stroke("M16 16 L28 28 M28 16 L16 28", width=2.6))
write("tip_close_icon", 40, 40,
      '<circle cx="20" cy="20" r="15" fill="none" stroke="#ffffff" stroke-width="2"/>' +
      stroke("M14 14 L26 26 M26 14 L14 26", width=2.4))
