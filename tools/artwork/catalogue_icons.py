#!/usr/bin/env python3
"""Writes the TV-assistant artwork into resources/images/: the home's category banners
(roq_home_*), its search glyph, the catalogue's empty-page picture (guide_pic), the badge of
titles that are not free (icon_free), the filter arrow and the pull/load arrows. Run from the repository root; the SVGs
are committed."""

import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "resources", "images")
RED = "#b6121a"

# name: (gradient from, gradient to, title, glyph drawn in a 60 x 60 box)
BANNERS = {
    "roq_home_local": ("#3a7bd5", "#00d2ff", "本地媒体",
                       '<rect x="8" y="12" width="44" height="32" rx="4" fill="none" stroke="white" stroke-width="4"/>'
                       '<path d="M22 50 L38 50" stroke="white" stroke-width="4" stroke-linecap="round"/>'
                       '<path d="M26 21 L38 28 L26 35 Z" fill="white"/>'),
    "roq_home_film": ("#b6121a", "#e96443", "电影",
                      '<rect x="8" y="14" width="44" height="32" rx="3" fill="none" stroke="white" stroke-width="4"/>'
                      '<path d="M8 22 L52 22 M8 38 L52 38" stroke="white" stroke-width="3"/>'
                      '<path d="M16 14 L16 22 M26 14 L26 22 M36 14 L36 22 M44 14 L44 22 M16 38 L16 46 M26 38 L26 46 M36 38 L36 46 M44 38 L44 46" stroke="white" stroke-width="3"/>'),
    "roq_home_drama": ("#8e2de2", "#c471ed", "电视剧",
                       '<rect x="6" y="12" width="48" height="32" rx="4" fill="none" stroke="white" stroke-width="4"/>'
                       '<path d="M22 52 L38 52 M30 44 L30 52" stroke="white" stroke-width="4" stroke-linecap="round"/>'),
    "roq_home_cartoon": ("#f7971e", "#ffd200", "动漫",
                         '<circle cx="30" cy="32" r="18" fill="none" stroke="white" stroke-width="4"/>'
                         '<circle cx="15" cy="15" r="7" fill="white"/><circle cx="45" cy="15" r="7" fill="white"/>'
                         '<circle cx="24" cy="30" r="3" fill="white"/><circle cx="36" cy="30" r="3" fill="white"/>'),
    "roq_home_entertainment": ("#ee0979", "#ff6a00", "综艺",
                               '<path d="M30 6 L36 22 L53 22 L39 32 L44 49 L30 39 L16 49 L21 32 L7 22 L24 22 Z" fill="none" stroke="white" stroke-width="4" stroke-linejoin="round"/>'),
    "roq_home_discovery": ("#11998e", "#38ef7d", "纪录片",
                           '<circle cx="30" cy="30" r="22" fill="none" stroke="white" stroke-width="4"/>'
                           '<path d="M30 8 Q18 30 30 52 Q42 30 30 8 M8 30 L52 30" fill="none" stroke="white" stroke-width="3"/>'),
}


def banner(name, c1, c2, title, glyph):
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="400" height="100" viewBox="0 0 400 100">
  <defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="{c1}"/><stop offset="1" stop-color="{c2}"/></linearGradient></defs>
  <rect x="0" y="0" width="400" height="100" rx="8" fill="url(#g)"/>
  <circle cx="350" cy="20" r="60" fill="white" fill-opacity="0.08"/>
  <circle cx="380" cy="90" r="40" fill="white" fill-opacity="0.08"/>
  <g transform="translate(28 20)">{glyph}</g>
  <text x="110" y="62" font-family="Noto Sans CJK SC, sans-serif" font-size="30" font-weight="bold" fill="white">{title}</text>
</svg>
"""


SIMPLE = {
    "roq_home_search": """<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">
  <circle cx="6.5" cy="6.5" r="5" fill="none" stroke="#999999" stroke-width="1.6"/>
  <path d="M10.2 10.2 L14.5 14.5" stroke="#999999" stroke-width="1.8" stroke-linecap="round"/>
</svg>
""",
    "guide_pic": f"""<svg xmlns="http://www.w3.org/2000/svg" width="160" height="140" viewBox="0 0 160 140">
  <rect x="30" y="20" width="100" height="66" rx="6" fill="none" stroke="#cccccc" stroke-width="4"/>
  <path d="M62 100 L98 100 M80 86 L80 100" stroke="#cccccc" stroke-width="4" stroke-linecap="round"/>
  <circle cx="66" cy="48" r="4" fill="#cccccc"/><circle cx="94" cy="48" r="4" fill="#cccccc"/>
  <path d="M66 68 Q80 58 94 68" fill="none" stroke="#cccccc" stroke-width="3.5" stroke-linecap="round"/>
  <text x="80" y="130" text-anchor="middle" font-family="Noto Sans CJK SC, sans-serif" font-size="14" fill="#999999">暂无内容</text>
</svg>
""",
    "icon_free": f"""<svg xmlns="http://www.w3.org/2000/svg" width="30" height="16" viewBox="0 0 30 16">
  <path d="M0 0 L30 0 L30 10 Q30 16 24 16 L0 16 Z" fill="{RED}"/>
  <text x="15" y="12" text-anchor="middle" font-family="Noto Sans CJK SC, sans-serif" font-size="10" font-weight="bold" fill="white">VIP</text>
</svg>
""",
    "search_arrow": """<svg xmlns="http://www.w3.org/2000/svg" width="10" height="6" viewBox="0 0 10 6">
  <path d="M1 1 L5 5 L9 1" fill="none" stroke="#444444" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
""",
    "arrow_down_ico": """<svg xmlns="http://www.w3.org/2000/svg" width="15" height="22" viewBox="0 0 15 22">
  <path d="M7.5 1 L7.5 20 M1.5 14 L7.5 20 L13.5 14" fill="none" stroke="#979797" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
""",
    "arrow_up_ico": """<svg xmlns="http://www.w3.org/2000/svg" width="15" height="22" viewBox="0 0 15 22">
  <path d="M7.5 21 L7.5 2 M1.5 8 L7.5 2 L13.5 8" fill="none" stroke="#979797" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
""",
    "loading_success_icon": """<svg xmlns="http://www.w3.org/2000/svg" width="18" height="18" viewBox="0 0 18 18">
  <circle cx="9" cy="9" r="8" fill="none" stroke="#979797" stroke-width="1.6"/>
  <path d="M5 9.5 L8 12.5 L13 6.5" fill="none" stroke="#979797" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
""",
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (c1, c2, title, glyph) in BANNERS.items():
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(banner(name, c1, c2, title, glyph))
    for name, text in SIMPLE.items():
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
