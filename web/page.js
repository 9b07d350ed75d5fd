// The page's layout: the 640 x 480 screen as large as the window allows. A whole number of
// device pixels per screen pixel keeps every pixel the same size; where that would leave much
// of the room unused, the screen fills the room and nearest-neighbour scaling keeps it crisp.
'use strict';

(function () {
  var screen_width = 640;
  var screen_height = 480;
  // A whole factor is taken when it gives at least this share of the largest size.
  var whole_factor_share = 0.8;

  var stage = document.getElementById('stage');
  var box = document.getElementById('screen-box');

  function fit_screen() {
    var ratio = window.devicePixelRatio || 1;
    var hint = document.getElementById('turn-hint');
    var room_height = stage.clientHeight - (hint.offsetHeight > 0 ? hint.offsetHeight * 2 : 0);
    var largest = Math.min(stage.clientWidth * ratio / screen_width,
                           room_height * ratio / screen_height);
    var whole = Math.floor(largest);
    var factor = whole >= 1 && whole >= whole_factor_share * largest ? whole : largest;
    var scale = factor / ratio;
    box.style.width = screen_width * scale + 'px';
    box.style.height = screen_height * scale + 'px';
    box.style.setProperty('--scale', scale);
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
