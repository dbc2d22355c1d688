#!/usr/bin/python3
"""Renders the button images in images/ and the program icon Logo.ico / Logo.png.

Run by hand after changing a drawing (Debian: apt-get install python3-pil):

    /usr/bin/python3 scripts/render_images.py            # writes the files into the repository
    /usr/bin/python3 scripts/render_images.py --sheet /tmp/sheet.png   # also a contact sheet

The build does not run this script; its output is committed.

Every image is drawn at four times the largest size the program scales it to (font size 12), so the
smooth down-scaling to 18..22 pixels high stays crisp. Shapes are drawn supersampled and reduced with a
Lanczos filter for clean anti-aliased edges; the background is transparent.
"""

import argparse
import os

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMAGES = os.path.join(ROOT, "images")

# Four times the largest size class (44 x 22 activation, 22 x 22 and 38 x 22 correction).
ACTIVATION = (176, 88)
CORRECTION_1 = (88, 88)
CORRECTION_2 = (152, 88)
SUPER = 4  # extra supersampling while drawing

WHITE = (255, 255, 255, 255)


def rgba(hex_text, alpha=255):
    hex_text = hex_text.lstrip("#")
    return tuple(int(hex_text[i:i + 2], 16) for i in (0, 2, 4)) + (alpha,)


def canvas(size):
    w, h = size
    img = Image.new("RGBA", (w * SUPER, h * SUPER), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img), SUPER


def finish(img, size):
    return img.resize(size, Image.LANCZOS)


# ---- activation switches -------------------------------------------------------------------------

def switch(track, knob_side, rim=None, knob=WHITE, knob_mark=None, track_outline=None):
    """A rounded toggle switch: a track filling the image and a round knob at one end.

    knob_side: 0.0 = left end, 1.0 = right end.
    rim: colour of a ring around the whole switch (for backgrounds close to the track colour).
    knob_mark: "pause" draws two bars on the knob.
    """
    img, d, s = canvas(ACTIVATION)
    w, h = img.size
    m = 4 * s                        # margin so the outline survives the down-scaling
    if rim is not None:
        d.rounded_rectangle((m, m, w - 1 - m, h - 1 - m), radius=(h - 2 * m) // 2, fill=rim)
        m += 5 * s
    d.rounded_rectangle((m, m, w - 1 - m, h - 1 - m), radius=(h - 2 * m) // 2, fill=track)
    if track_outline is not None:
        d.rounded_rectangle((m, m, w - 1 - m, h - 1 - m), radius=(h - 2 * m) // 2,
                            outline=track_outline, width=5 * s)
    inner = 7 * s
    diameter = h - 2 * m - 2 * inner
    x_left = m + inner
    x_right = w - 1 - m - inner - diameter
    x = round(x_left + (x_right - x_left) * knob_side)
    y = m + inner
    d.ellipse((x, y, x + diameter, y + diameter), fill=knob)
    if knob_mark == "pause":
        bar_w = diameter * 0.16
        bar_h = diameter * 0.46
        cx = x + diameter / 2
        cy = y + diameter / 2
        gap = diameter * 0.10
        for left in (cx - gap - bar_w, cx + gap):
            d.rounded_rectangle((left, cy - bar_h / 2, left + bar_w, cy + bar_h / 2),
                                radius=bar_w / 3, fill=track)
    return finish(img, ACTIVATION)


GREEN = rgba("#43A047")
BLUE = rgba("#4A86C5")
ORANGE = rgba("#F08C00")
GREY = rgba("#9A9A9A")
LIGHT_GREEN = rgba("#8CCB90")


def activation_images():
    return {
        # a running bookable account
        "btn_on.png": switch(GREEN, 1.0),
        # a running account that is not bookable, and the running default account
        "btn_not_bookable.png": switch(BLUE, 1.0),
        # a switch under the pointer: the knob is on its way to "on"
        "btn_highlight.PNG": switch(LIGHT_GREEN, 0.35),
        # an idle switch
        "btn_off.png": switch(GREY, 0.0),
        # the break switch while the break runs
        "btn_pause.png": switch(ORANGE, 1.0, knob_mark="pause"),
        # the capture head's variants of the light styles stand on the blue header band
        "btn_highlight_2.PNG": switch(rgba("#FFFFFF", 150), 0.35, track_outline=WHITE),
        "btn_off_2.png": switch(rgba("#FFFFFF", 70), 0.0, track_outline=WHITE),
        "btn_pause_2.png": switch(ORANGE, 1.0, rim=WHITE, knob_mark="pause"),
    }


# ---- correction buttons --------------------------------------------------------------------------

def glyphs(size, sign, count, grey):
    """One or two "+" or "-" glyphs centred in the image, in the grey level `grey` (0 black, 255 white)."""
    img, d, s = canvas(size)
    w, h = img.size
    colour = (grey, grey, grey, 255)
    arm = h * 0.60                      # length of a bar
    stroke = h * 0.14                   # thickness of a bar
    spacing = arm + h * 0.12            # distance between two glyph centres
    first = w / 2 - spacing * (count - 1) / 2
    cy = h / 2
    for i in range(count):
        cx = first + i * spacing
        d.rounded_rectangle((cx - arm / 2, cy - stroke / 2, cx + arm / 2, cy + stroke / 2),
                            radius=stroke / 2, fill=colour)
        if sign == "plus":
            d.rounded_rectangle((cx - stroke / 2, cy - arm / 2, cx + stroke / 2, cy + arm / 2),
                                radius=stroke / 2, fill=colour)
    # Only the coverage is filtered; every pixel keeps exactly the grey of the file name, so the
    # filter's ringing cannot tint the glyph.
    out = Image.new("RGBA", size, colour)
    out.putalpha(img.getchannel("A").resize(size, Image.LANCZOS))
    return out


def correction_images():
    out = {}
    # 0 and 255: the glyph in the text colour under the pointer (light styles black, dark style white);
    # 146 and 110: the quieter resting shade (light styles, dark style).
    for grey in (0, 110, 146, 255):
        out["btn_plus_%d.png" % grey] = glyphs(CORRECTION_1, "plus", 1, grey)
        out["btn_minus_%d.png" % grey] = glyphs(CORRECTION_1, "minus", 1, grey)
        out["btn_plus_plus_%d.png" % grey] = glyphs(CORRECTION_2, "plus", 2, grey)
        out["btn_minus_minus_%d.png" % grey] = glyphs(CORRECTION_2, "minus", 2, grey)
    return out


# ---- the program icon ----------------------------------------------------------------------------

def logo(size=256):
    """A clock face on a blue rounded square, with a green running mark."""
    img, d, s = canvas((size, size))
    w = img.size[0]
    k = w / 256.0
    d.rounded_rectangle((8 * k, 8 * k, 248 * k, 248 * k), radius=52 * k, fill=rgba("#2B5B8C"))
    cx = cy = 128 * k
    r = 86 * k
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=WHITE)
    # hour ticks
    import math
    for i in range(12):
        a = math.radians(i * 30)
        long_tick = i % 3 == 0
        r1 = r * (0.72 if long_tick else 0.80)
        r2 = r * 0.90
        width = (11 if long_tick else 6) * k
        d.line((cx + r1 * math.sin(a), cy - r1 * math.cos(a), cx + r2 * math.sin(a), cy - r2 * math.cos(a)),
               fill=rgba("#2B5B8C"), width=round(width))
    # hands at ten past ten
    def hand(angle_deg, length, width, colour):
        a = math.radians(angle_deg)
        d.line((cx, cy, cx + length * math.sin(a), cy - length * math.cos(a)), fill=colour, width=round(width))
        d.ellipse((cx - width / 2, cy - width / 2, cx + width / 2, cy + width / 2), fill=colour)
        ex, ey = cx + length * math.sin(a), cy - length * math.cos(a)
        d.ellipse((ex - width / 2, ey - width / 2, ex + width / 2, ey + width / 2), fill=colour)
    hand(-55, r * 0.48, 16 * k, rgba("#1F1F1F"))
    hand(60, r * 0.68, 11 * k, rgba("#1F1F1F"))
    # the running mark: a green dot with a white ring at the lower right
    gr = 34 * k
    gx, gy = 196 * k, 196 * k
    d.ellipse((gx - gr - 8 * k, gy - gr - 8 * k, gx + gr + 8 * k, gy + gr + 8 * k), fill=rgba("#2B5B8C"))
    d.ellipse((gx - gr, gy - gr, gx + gr, gy + gr), fill=rgba("#43A047"))
    tri = [(gx - 10 * k, gy - 16 * k), (gx - 10 * k, gy + 16 * k), (gx + 17 * k, gy)]
    d.polygon(tri, fill=WHITE)
    return finish(img, (size, size))


def icon_images():
    big = logo(256)
    # each size drawn on its own, so the small ones are reduced from the big drawing in one clean step
    return big, [logo(n) for n in (16, 32, 48)]


# ---- contact sheet for looking at the result -----------------------------------------------------

def contact_sheet(images, path):
    """Every image at its largest and smallest size class on the light, the blue and the dark background."""
    backgrounds = [("#F7F7F7", "light"), ("#2B5B8C", "light header"), ("#1C1C1C", "dark"),
                   ("#3D6FA3", "dark header")]
    names = sorted(images)
    cell_w, cell_h = 200, 56
    sheet = Image.new("RGBA", (cell_w * len(backgrounds), cell_h * len(names)), (255, 255, 255, 255))
    for col, (bg, _) in enumerate(backgrounds):
        for row, name in enumerate(names):
            x0, y0 = col * cell_w, row * cell_h
            tile = Image.new("RGBA", (cell_w, cell_h), rgba(bg))
            src = images[name]
            h_small, h_big = 18, 22
            for i, hh in enumerate((h_big, h_small)):
                ww = round(src.width * hh / src.height)
                if src.width == 152:
                    ww = {22: 38, 18: 32}[hh]
                scaled = src.resize((ww, hh), Image.LANCZOS)
                tile.alpha_composite(scaled, (6 + i * 50, (cell_h - hh) // 2))
            big = src.resize((src.width // 2, src.height // 2), Image.LANCZOS)
            tile.alpha_composite(big, (108, (cell_h - big.height) // 2))
            sheet.alpha_composite(tile, (x0, y0))
    sheet.save(path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sheet", help="also write a contact sheet of all images to this PNG")
    args = parser.parse_args()

    images = {}
    images.update(activation_images())
    images.update(correction_images())
    os.makedirs(IMAGES, exist_ok=True)
    for name, img in images.items():
        img.save(os.path.join(IMAGES, name), format="PNG", optimize=True)

    big, small = icon_images()
    big.save(os.path.join(ROOT, "Logo.png"), format="PNG", optimize=True)
    big.save(os.path.join(ROOT, "Logo.ico"), format="ICO", sizes=[(16, 16), (32, 32), (48, 48), (256, 256)],
             append_images=small)

    print("wrote %d images, Logo.png and Logo.ico" % len(images))
    if args.sheet:
        images["Logo.png"] = big.resize((88, 88), Image.LANCZOS)
        contact_sheet(images, args.sheet)


if __name__ == "__main__":
    main()
