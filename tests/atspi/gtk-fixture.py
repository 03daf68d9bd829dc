#!/usr/bin/python3
"""A GTK 3 window for the accessibility tests.

Shows a button labelled "Apply" whose tooltip says "tangerine", a label "Harbour lights", an
entry with the placeholder "Search here" that has the keyboard focus, and a notebook whose
second page (a label "Hidden page") is not shown. Once the window has the focus it prints one
line per element, "frame NAME x y width height" in screen pixels, then "ready". Prints
"clicked" each time the button is pressed.
"""
import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def say(line):
    print(line, flush=True)


window = Gtk.Window(title="Fixture")
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=8, margin=12)
apply = Gtk.Button(label="Apply")
apply.set_tooltip_text("tangerine")
apply.connect("clicked", lambda _button: say("clicked"))
label = Gtk.Label(label="Harbour lights")
entry = Gtk.Entry()
entry.set_placeholder_text("Search here")
notebook = Gtk.Notebook()
notebook.append_page(Gtk.Label(label="First page"), Gtk.Label(label="One"))
notebook.append_page(Gtk.Label(label="Hidden page"), Gtk.Label(label="Two"))
for widget in (apply, label, entry, notebook):
    box.add(widget)
window.add(box)
window.connect("destroy", Gtk.main_quit)


def report():
    origin = window.get_window().get_origin()
    frame = window.get_window().get_frame_extents()
    say(f"frame window {frame.x} {frame.y} {frame.width} {frame.height}")
    for name, widget in (("apply", apply), ("label", label), ("entry", entry)):
        x, y = widget.translate_coordinates(window, 0, 0)
        allocation = widget.get_allocation()
        say(f"frame {name} {origin.x + x} {origin.y + y} {allocation.width} {allocation.height}")
    say("ready")
    return False


def focused(_window, _event):
    window.disconnect(handler)
    # Let the toolkit finish laying out and tell the accessibility bus before reporting.
    GLib.timeout_add(300, report)
    return False


handler = window.connect("focus-in-event", focused)
window.show_all()
entry.grab_focus()
Gtk.main()
