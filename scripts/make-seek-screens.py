#!/usr/bin/python3
"""Makes the real screenshots the recognition tests and the seek benchmark read.

    scripts/make-seek-screens.py OUTDIR

Starts its own Xvfb (a free display number, 1920x1080x24), shows each scene with real X and
GTK 3 programs, and writes for each scene NAME.png and NAME.words: one line per word shown,
"x y width height word" in image pixels (origin top-left), where the box is the word's place as
the toolkit laid it out. Scenes:
  dense     a 1920x1080 screen filled with prose in a GTK text view, dark on light
  terminal  an xterm with light (and some coloured) text on black
  dialog    a GTK dialog with a question, a detail line and three buttons
Needs xvfb, xterm, x11-utils, python3-gi and gir1.2-gtk-3.0 (scripts/install-deps).
"""
import os
import random
import re
import subprocess
import sys
import time

WORDS = ("the quick brown fox jumps over lazy dog window screen search match click button "
         "pointer keyboard settings preferences remap capture filter recognise engine thread "
         "worker launch finder folder document terminal message network account system update "
         "release version library module import export select delete rename archive compress "
         "project report status result review change commit branch merge history option "
         "display monitor picture camera volume battery wireless bluetooth printer scanner "
         "calendar contact reminder weather travel garden kitchen market coffee morning evening "
         "yesterday tomorrow morning quarter summer winter autumn spring river mountain forest "
         "ocean island village castle bridge harbour station airport museum theatre concert "
         "orange purple yellow silver golden crimson number letter 2024 1080 42 365 17").split()


def free_display():
    for n in range(431, 999, 7):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise SystemExit("no free X display number")


def prose(rng, count):
    words = []
    for i in range(count):
        w = rng.choice(WORDS)
        if i % 9 == 0:
            w = w.capitalize()
        words.append(w)
    return words


# --- scenes, each run in its own process with DISPLAY set ---------------------------------

def gtk():
    import gi
    gi.require_version("Gtk", "3.0")
    gi.require_version("Gdk", "3.0")
    from gi.repository import Gdk, GLib, Gtk
    return Gdk, GLib, Gtk


def capture(Gdk, x, y, w, h, path):
    root = Gdk.get_default_root_window()
    pixbuf = Gdk.pixbuf_get_from_window(root, x, y, w, h)
    pixbuf.savev(path, "png", [], [])


def write_words(path, boxes):
    with open(path, "w") as f:
        for (x, y, w, h, word) in boxes:
            f.write(f"{x} {y} {w} {h} {word}\n")


def scene_dense(out):
    Gdk, GLib, Gtk = gtk()
    rng = random.Random(16)
    win = Gtk.Window(type=Gtk.WindowType.POPUP)
    win.move(0, 0)
    win.set_default_size(1920, 1080)
    view = Gtk.TextView()
    view.set_wrap_mode(Gtk.WrapMode.WORD)
    view.set_left_margin(12)
    view.set_top_margin(8)
    css = Gtk.CssProvider()
    css.load_from_data(b"textview, textview text { font: 11pt 'DejaVu Sans'; color: #202020;"
                       b" background-color: #ffffff; }")
    Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), css, 800)
    lines = []
    for _ in range(60):
        lines.append(" ".join(prose(rng, rng.randint(8, 26))) + ".")
    view.get_buffer().set_text("\n".join(lines))
    win.add(view)
    win.show_all()

    def done():
        buf = view.get_buffer()
        text = buf.get_text(buf.get_start_iter(), buf.get_end_iter(), False)
        boxes = []
        for m in re.finditer(r"[A-Za-z0-9']+", text):
            start = buf.get_iter_at_offset(m.start())
            end = buf.get_iter_at_offset(m.end() - 1)
            a = view.get_iter_location(start)
            b = view.get_iter_location(end)
            if a.y != b.y:
                continue  # wrapped word (never with word wrapping, kept for safety)
            x0, y0 = view.buffer_to_window_coords(Gtk.TextWindowType.WIDGET, a.x, a.y)
            x1, _ = view.buffer_to_window_coords(Gtk.TextWindowType.WIDGET, b.x + b.width, b.y)
            if y0 + a.height > 1080:
                continue
            boxes.append((x0, y0, x1 - x0, a.height, m.group(0)))
        capture(Gdk, 0, 0, 1920, 1080, os.path.join(out, "dense.png"))
        write_words(os.path.join(out, "dense.words"), boxes)
        Gtk.main_quit()

    GLib.timeout_add(1500, done)
    Gtk.main()


def scene_dialog(out):
    Gdk, GLib, Gtk = gtk()
    win = Gtk.Window(type=Gtk.WindowType.POPUP)
    win.move(0, 0)
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=10)
    box.set_border_width(18)
    title = Gtk.Label(label="Save changes to the document before closing?")
    title.set_xalign(0)
    title.set_markup("<b>Save changes to the document before closing?</b>")
    detail = Gtk.Label(label="If you close without saving, your changes from the last 5 minutes will be lost.")
    detail.set_xalign(0)
    buttons = Gtk.Box(spacing=8)
    labels = [title, detail]
    for name in ("Close without Saving", "Cancel", "Save"):
        b = Gtk.Button(label=name)
        buttons.pack_start(b, False, False, 0)
        labels.append(b.get_child())
    buttons.set_halign(Gtk.Align.END)
    box.pack_start(title, False, False, 0)
    box.pack_start(detail, False, False, 0)
    box.pack_start(buttons, False, False, 6)
    win.add(box)
    win.show_all()

    def done():
        w, h = win.get_size()
        boxes = []
        for label in labels:
            lx, ly = label.translate_coordinates(win, 0, 0)
            layout = label.get_layout()
            ox, oy = label.get_layout_offsets()
            alloc = label.get_allocation()
            # get_layout_offsets is relative to the parent window's space for a no-window
            # widget, i.e. the same space as the allocation.
            dx, dy = ox - alloc.x + lx, oy - alloc.y + ly
            text = label.get_text()
            for m in re.finditer(r"[A-Za-z0-9']+", text):
                b = len(text[:m.start()].encode())
                e = len(text[:m.end()].encode())
                first = layout.index_to_pos(b)
                last = layout.index_to_pos(e - 1)
                x0 = first.x / 1024
                x1 = (last.x + last.width) / 1024
                boxes.append((round(dx + x0), round(dy + first.y / 1024), round(x1 - x0),
                              round(first.height / 1024), m.group(0)))
        capture(Gdk, 0, 0, w, h, os.path.join(out, "dialog.png"))
        write_words(os.path.join(out, "dialog.words"), boxes)
        Gtk.main_quit()

    GLib.timeout_add(1500, done)
    Gtk.main()


TERMINAL_COLS, TERMINAL_ROWS = 100, 30
BLUE, GREEN, RESET = "\033[1;34m", "\033[1;32m", "\033[0m"


def terminal_lines():
    rng = random.Random(7)
    lines = ["$ ls -l projects",
             "total 48"]
    for i in range(10):
        name = rng.choice(WORDS) + ("" if i % 3 else "_" + rng.choice(WORDS))
        colour = BLUE if i % 2 == 0 else GREEN
        lines.append(f"drwxr-xr-x 2 alice staff 4096 Mar {10 + i} 09:{10 + i} {colour}{name}{RESET}")
    lines.append("$ make test")
    for _ in range(12):
        lines.append("  " + " ".join(prose(rng, rng.randint(5, 11))))
    lines.append("$ git status")
    lines.append("On branch main, nothing to commit, working tree clean")
    return lines


def scene_terminal(out):
    Gdk, GLib, Gtk = gtk()
    lines = terminal_lines()
    text_path = os.path.join(out, ".terminal.txt")
    with open(text_path, "w") as f:
        f.write("\n".join(lines))
    proc = subprocess.Popen(["xterm", "-fa", "DejaVu Sans Mono", "-fs", "11", "-bg", "black",
                             "-fg", "#d8d8d8", "-b", "0", "-geometry",
                             f"{TERMINAL_COLS}x{TERMINAL_ROWS}+0+0", "-e", "sh", "-c",
                             f"cat '{text_path}'; exec sleep 60"])
    time.sleep(2.0)
    info = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True).stdout
    geometry = None
    for line in info.splitlines():
        m = re.search(r"\"xterm\".*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", line)
        if m:
            geometry = tuple(int(v) for v in m.groups())
    if geometry is None:
        raise SystemExit("xterm window not found")
    w, h, x, y = geometry
    cw, ch = w / TERMINAL_COLS, h / TERMINAL_ROWS
    boxes = []
    for row, line in enumerate(lines):
        plain = re.sub(r"\033\[[0-9;]*m", "", line)
        for m in re.finditer(r"[A-Za-z0-9']+", plain):
            boxes.append((round(m.start() * cw), round(row * ch), round((m.end() - m.start()) * cw),
                          round(ch), m.group(0)))
    capture(Gdk, x, y, w, h, os.path.join(out, "terminal.png"))
    write_words(os.path.join(out, "terminal.words"), boxes)
    proc.kill()
    os.remove(text_path)


SCENES = {"dense": scene_dense, "dialog": scene_dialog, "terminal": scene_terminal}


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--scene":
        SCENES[sys.argv[2]](sys.argv[3])
        return
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out = os.path.abspath(sys.argv[1])
    os.makedirs(out, exist_ok=True)
    n = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"])
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                break
            time.sleep(0.05)
        env = dict(os.environ, DISPLAY=f":{n}", GTK_THEME="Adwaita", NO_AT_BRIDGE="1")
        for name in SCENES:
            subprocess.run([sys.executable, __file__, "--scene", name, out], env=env, check=True)
            print(f"{name}: {os.path.join(out, name + '.png')}")
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
