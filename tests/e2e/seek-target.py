#!/usr/bin/env python3
"""A GTK 3 window for the seek tests, with one word for each road seek reads text by.

The button shows an ordinary label; its tooltip, the button's accessible description, holds
"tangerine", which is drawn nowhere: only the accessibility tree has it. The drawing area
paints "lighthouse" with cairo: no accessibility tree has it, only text recognition finds it.

Standard output, one line each, flushed:
  frame tangerine X Y W H     the button, in root coordinates
  frame lighthouse X Y W H    the ink of the painted word, in root coordinates
  ready                       both are on screen and the window has the keyboard
  clicked tangerine           the button was clicked
  pressed lighthouse X Y      a mouse button went down on the drawing, at root X Y
"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

ACCESSIBLE_WORD = "tangerine"
DRAWN_WORD = "lighthouse"
FONT_SIZE = 56


def say(line):
    print(line, flush=True)


def root_origin(widget):
    """The widget's top left corner in root coordinates."""
    toplevel = widget.get_toplevel()
    x, y = widget.translate_coordinates(toplevel, 0, 0)
    _, left, top = toplevel.get_window().get_origin()
    return left + x, top + y


class Target:
    def __init__(self):
        self.word_ink = None  # (x, y, w, h) in the drawing area, once painted

        self.window = Gtk.Window(title="Seek target")
        self.window.move(60, 60)
        self.window.connect("destroy", Gtk.main_quit)
        box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=24, margin=24)
        self.window.add(box)

        self.button = Gtk.Button(label="Open")
        self.button.set_tooltip_text(ACCESSIBLE_WORD)
        self.button.set_halign(Gtk.Align.START)
        self.button.connect("clicked", lambda _: say("clicked " + ACCESSIBLE_WORD))
        box.pack_start(self.button, False, False, 0)

        self.area = Gtk.DrawingArea()
        self.area.set_size_request(560, 120)
        self.area.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)
        self.area.connect("draw", self.paint)
        self.area.connect("button-press-event", self.pressed)
        box.pack_start(self.area, False, False, 0)

        self.window.show_all()
        GLib.timeout_add(50, self.report_when_ready)

    def paint(self, area, cr):
        cr.set_source_rgb(1, 1, 1)
        cr.paint()
        cr.set_source_rgb(0, 0, 0)
        cr.select_font_face("DejaVu Sans")
        cr.set_font_size(FONT_SIZE)
        extents = cr.text_extents(DRAWN_WORD)
        left = 20
        baseline = (area.get_allocated_height() + extents.height) / 2
        cr.move_to(left, baseline)
        cr.show_text(DRAWN_WORD)
        self.word_ink = (left + extents.x_bearing, baseline + extents.y_bearing,
                         extents.width, extents.height)
        return False

    def pressed(self, _area, event):
        say("pressed %s %d %d" % (DRAWN_WORD, event.x_root, event.y_root))
        return True

    def report_when_ready(self):
        if self.word_ink is None or not self.window.is_active():
            return True
        left, top = root_origin(self.button)
        allocation = self.button.get_allocation()
        say("frame %s %d %d %d %d" % (ACCESSIBLE_WORD, left, top, allocation.width,
                                      allocation.height))
        left, top = root_origin(self.area)
        x, y, w, h = self.word_ink
        say("frame %s %d %d %d %d" % (DRAWN_WORD, left + x, top + y, w, h))
        say("ready")
        return False


def main():
    if len(sys.argv) != 1:
        sys.stderr.write("usage: seek-target.py (no arguments)\n")
        return 2
    Target()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
