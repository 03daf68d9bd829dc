/*
 * Takes pictures of the root window over its own X connection. Both public captures turn their
 * request into a root rectangle and hand it to captureRoot, which takes the mutex, clips the
 * rectangle, tries captureShared while shared memory is still on, and otherwise reads the pixels
 * with XGetImage. A failed shared attempt turns sharedMemory_ off, so later captures go straight
 * to the slower path.
 */
#include "backends/x11/X11DisplayCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>

#include "backends/x11/X11PixelFormat.h"
#include "backends/x11/X11Screens.h"

namespace quintrel {

namespace {

X11PixelFormat formatOf(const XImage& image) {
  return X11PixelFormat{image.bits_per_pixel, image.bytes_per_line, image.byte_order == MSBFirst, image.red_mask,
                        image.green_mask, image.blue_mask};
}

// Set while a shared-memory request runs: the server's refusal arrives as a protocol error,
// which must not end the process. Xlib's error handler is one per process.
std::atomic<bool> sharedMemoryRefused{false};
int (*previousHandler)(Display*, XErrorEvent*) = nullptr;

// Runs inside Xlib while captureShared waits in XSync or for a reply. It only records the error,
// because Xlib's default handler would exit the process.
int noteRefusal(Display*, XErrorEvent*) {
  sharedMemoryRefused = true;
  return 0;
}

}  // namespace

std::unique_ptr<X11DisplayCapture> X11DisplayCapture::open(const std::string& displayName, X11Screens& screens,
                                                           std::string& error) {
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) {
    error = "cannot open the X display for capture";
    return nullptr;
  }
  // The object owns the connection from here and its destructor closes it. The constructor is
  // private, so make_unique could not be used.
  std::unique_ptr<X11DisplayCapture> capture(new X11DisplayCapture(display, screens));
  // This tells only that the extension exists; whether the server can map a segment shows at the
  // first capture.
  capture->sharedMemory_ = XShmQueryExtension(display) == True;
  return capture;
}

X11DisplayCapture::X11DisplayCapture(Display* display, X11Screens& screens) : display_(display), screens_(screens) {}

X11DisplayCapture::~X11DisplayCapture() { XCloseDisplay(display_); }

bool X11DisplayCapture::usesSharedMemory() const {
  std::lock_guard lock(mutex_);
  return sharedMemory_;
}

void X11DisplayCapture::disableSharedMemory() {
  std::lock_guard lock(mutex_);
  sharedMemory_ = false;
}

std::optional<BgraImage> X11DisplayCapture::captureDisplay(std::uint32_t displayNumber) {
  const std::optional<X11Monitor> monitor = screens_.layout().monitor(displayNumber);
  if (!monitor) return std::nullopt;
  return captureRoot(monitor->x, monitor->y, monitor->width, monitor->height);
}

std::optional<BgraImage> X11DisplayCapture::captureRect(std::uint32_t displayNumber, Rect rect) {
  if (rect.isEmpty()) return std::nullopt;
  // One copy of the layout serves both the check and the conversion, so they agree even if the
  // monitors change in between. The display number only has to name an existing monitor; the cut
  // is not limited to that monitor here.
  const X11MonitorLayout layout = screens_.layout();
  if (!layout.monitor(displayNumber)) return std::nullopt;
  const X11Monitor cut = layout.rootRect(rect);
  return captureRoot(cut.x, cut.y, cut.width, cut.height);
}

std::optional<BgraImage> X11DisplayCapture::captureRoot(int x, int y, int width, int height) {
  std::lock_guard lock(mutex_);
  const int rootWidth = DisplayWidth(display_, DefaultScreen(display_));
  const int rootHeight = DisplayHeight(display_, DefaultScreen(display_));
  // Both edges are clamped, not the size, so a part hanging over the left or top is cut off rather
  // than shifted. With a root 1920 wide, x = -100 and width = 300 give left = 0 and right = 200, a
  // picture 200 wide. A rectangle wholly outside ends with equal edges and yields nothing.
  const int left = std::clamp(x, 0, rootWidth);
  const int top = std::clamp(y, 0, rootHeight);
  const int right = std::clamp(x + width, 0, rootWidth);
  const int bottom = std::clamp(y + height, 0, rootHeight);
  if (right <= left || bottom <= top) return std::nullopt;
  if (sharedMemory_) {
    // An empty result is not final: the same rectangle is then read through XGetImage in this very
    // call.
    if (auto image = captureShared(left, top, right - left, bottom - top)) return image;
  }
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), left, top, static_cast<unsigned>(right - left),
                            static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  std::optional<BgraImage> picture =
      bgraFromXPixels(reinterpret_cast<const std::uint8_t*>(image->data), image->width, image->height, formatOf(*image));
  XDestroyImage(image);
  return picture;
}

// Expects captureRoot to hold the mutex, as it uses the connection and writes sharedMemory_. The
// rectangle must already lie inside the root, since the server rejects an XShmGetImage that
// reaches beyond it.
std::optional<BgraImage> X11DisplayCapture::captureShared(int x, int y, int width, int height) {
  const int screen = DefaultScreen(display_);
  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(display_, DefaultVisual(display_, screen),
                                  static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, nullptr, &segment,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (!image) {
    sharedMemory_ = false;
    return std::nullopt;
  }
  // The size comes from the image's own row stride, which may include padding beyond width times
  // pixel size. Mode 0600 keeps other users out of the segment.
  segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    XDestroyImage(image);
    sharedMemory_ = false;
    return std::nullopt;
  }
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  std::optional<BgraImage> picture;
  if (segment.shmaddr != reinterpret_cast<char*>(-1)) {
    // A server that cannot map the segment (a remote one, a sandbox) answers with an error.
    XSync(display_, False);
    // The flag is cleared only after the sync above, so errors of earlier requests have gone to
    // the handler that was in place for them.
    sharedMemoryRefused = false;
    previousHandler = XSetErrorHandler(noteRefusal);
    const bool attached = XShmAttach(display_, &segment) == True;
    // XShmAttach returns before the server has tried to map the segment. Waiting here brings a
    // refusal in before the flag is read.
    XSync(display_, False);
    const bool got = attached && !sharedMemoryRefused &&
                     XShmGetImage(display_, DefaultRootWindow(display_), image, x, y, AllPlanes) == True;
    XSync(display_, False);
    if (got && !sharedMemoryRefused) {
      picture = bgraFromXPixels(reinterpret_cast<const std::uint8_t*>(image->data), image->width, image->height,
                                formatOf(*image));
    } else {
      sharedMemory_ = false;
    }
    // After a refusal the attach call may still have returned True, and this detach can then raise
    // an error of its own. The sync after it lets noteRefusal swallow that error before the
    // previous handler returns.
    if (attached) XShmDetach(display_, &segment);
    XSync(display_, False);
    XSetErrorHandler(previousHandler);
    shmdt(segment.shmaddr);
  } else {
    sharedMemory_ = false;
  }
  // Removal comes after both sides have detached. A System V segment outlives its process, so
  // without this each capture would leave one behind.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  // The pixels were in the segment, not on the heap, so the image must not keep a pointer to them
  // when it is destroyed.
  image->data = nullptr;
  XDestroyImage(image);
  return picture;
}

}  // namespace quintrel
