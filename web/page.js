// The page's layout: the 640 x 480 screen as large as the window allows, 4:3, centred. The
// screen canvas holds exactly the device pixels it covers, and the host scales the frame into
// them crisply (platform/frame.cpp), so that the browser shows every pixel as it was drawn.
'use strict';

(function () {
  var stage = document.getElementById('stage');
  var box = document.getElementById('screen-box');
  var screen = document.getElementById('screen');
  // The canvas's size in device pixels as fit_screen made it.
  var fitted = [0, 0];

  // The largest 4 m x 3 m box of device pixels that fits, as the desktop's window does it.
  function fit_screen() {
    var ratio = window.devicePixelRatio || 1;
    var hint = document.getElementById('turn-hint');
    var room_height = stage.clientHeight - (hint.offsetHeight > 0 ? hint.offsetHeight * 2 : 0);
    var m = Math.max(1, Math.min(Math.floor(stage.clientWidth * ratio / 4),
                                 Math.floor(room_height * ratio / 3)));
    box.style.width = 4 * m / ratio + 'px';
    box.style.height = 3 * m / ratio + 'px';
    box.style.setProperty('--scale', 4 * m / ratio / 640);
    fitted = [4 * m, 3 * m];
    size_canvas(4 * m, 3 * m);
    align_to_device_pixels(ratio);
  }

  // Centred, the screen may start halfway into a device pixel, and the browser would then blend
  // every pixel with its neighbour. A margin on the right (below) moves the centred box left (up)
  // by half its width, back onto whole device pixels. (A fractional transform would not do: the
  // browser filters what it moves so.)
  function align_to_device_pixels(ratio) {
    box.style.marginRight = '';
    box.style.marginBottom = '';
    var rect = box.getBoundingClientRect();
    var excess = function (at) { return at * ratio - Math.floor(at * ratio + 0.001); };
    var across = excess(rect.left);
    var down = excess(rect.top);
    if (across > 0.001) box.style.marginRight = 2 * across / ratio + 'px';
    if (down > 0.001) box.style.marginBottom = 2 * down / ratio + 'px';
  }

  // A new size clears the canvas: the host draws it again.
  function size_canvas(width, height) {
    if (screen.width === width && screen.height === height) return;
    screen.width = width;
    screen.height = height;
    if (window.web_host) window.web_host.screen_resized();
  }

  // The browser knows best how many device pixels the canvas covers, where it can tell: at a
  // fractional ratio that may be a pixel off the fitted size. (An emulated ratio, as in tests,
  // it may not know at all.)
  if (window.ResizeObserver) {
    try {
      new ResizeObserver(function (entries) {
        var size = entries[0].devicePixelContentBoxSize;
        if (!size || !size[0]) return;
        var width = size[0].inlineSize, height = size[0].blockSize;
        if (Math.abs(width - fitted[0]) <= 1 && Math.abs(height - fitted[1]) <= 1)
          size_canvas(width, height);
      }).observe(screen, { box: 'device-pixel-content-box' });
    } catch (unsupported) {
      // the size fit_screen gave stands
    }
  }

  // Keeps the page's files for visits without a network (service-worker.js). Browsers allow it
  // only on https and on the machine itself.
  if ('serviceWorker' in navigator && window.isSecureContext)
    navigator.serviceWorker.register('service-worker.js');

  window.addEventListener('resize', fit_screen);
  fit_screen();

  document.getElementById('keyboard').addEventListener('click', function () {
    var field = document.getElementById('keys');
    field.value = ' ';
    field.focus();
  });
})();
