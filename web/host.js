// The page's half of the web host (platform/web_host.cpp calls into it): the screen canvas and
// the cursor layer above it, the pointer, touch and keys, the speaker through Web Audio, the
// console, the program's folder in the browser's storage, the printed page, and the start and
// the end of the program. It is linked into the program's module (--pre-js), so it reaches the
// module's memory and file system directly.

Module.noInitialRun = true;

var web_host = (function () {
  'use strict';

  var screen_width = 640;
  var screen_height = 480;
  // The program's folder, kept in the browser's storage, and the files it reads, which come
  // with the page.
  var folder = '/play';
  var data_folder = '/data';

  var event_kind = { mouse_motion: 0, mouse_button: 1, key: 2 };

  var box = document.getElementById('screen-box');
  var screen = document.getElementById('screen');
  var screen_context = screen.getContext('2d');
  // The frame at 640 x 480 as last shown (RGBA bytes in the module's memory), for screen_rgb.
  var frame_pointer = 0;
  var cursor_layer = document.getElementById('cursor');
  var cursor_context = cursor_layer.getContext('2d');
  var console_view = document.getElementById('console');

  var state = {
    runtime_ready: false,
    allowed_to_start: false,
    running: false,
    ended: false,
    exit_status: null,
    waiting: false,  // the machine waits for input
    frames: 0,
    stores: 0,       // the folder handed to the browser's storage
    pages: 0,        // pages handed to the print dialog
    sounds: 0,       // speaker changes handed to the audio worklet
    started_at: 0,   // page times: the program started, showed its first frame, first
    first_frame_at: 0,  // waited for input
    first_wait_at: 0,
    ready_at: 0,     // the module ready, and the page allowed to start
    allowed_at: 0,
  };

  // ----- Input: what the machine has not taken yet, oldest first.

  var events = [];
  var wake_machine = null;

  // A pointer position comes with the size of the picture it is counted in: the canvas's own
  // pixels, which the host maps to the frame pixel shown there. A key's byte is the typed
  // character's code point, which the host turns into the byte the program takes.
  function push_event(kind, x, y, buttons, key_byte, scan_code, width, height) {
    if (!state.running) return;
    events.push([kind, x, y, buttons, key_byte, scan_code, width || screen_width,
                 height || screen_height]);
    if (wake_machine) wake_machine();
  }

  // The canvas pixel under the pointer.
  function screen_point(event) {
    var rect = screen.getBoundingClientRect();
    var x = Math.floor((event.clientX - rect.left) * screen.width / rect.width);
    var y = Math.floor((event.clientY - rect.top) * screen.height / rect.height);
    return [Math.min(Math.max(x, 0), screen.width - 1),
            Math.min(Math.max(y, 0), screen.height - 1)];
  }

  // One pointer at a time, mouse, pen or finger alike: a tap is a click and a finger drag a
  // drag. The buttons' bits are the driver's: 1 left (or a finger), 2 right, 4 middle.
  var buttons_down = 0;

  function take_pointer(event) {
    if (!state.running || !event.isPrimary) return;
    event.preventDefault();
    var point = screen_point(event);
    var released = event.type === 'pointerup' || event.type === 'pointercancel';
    var buttons = released ? 0 : event.buttons & 7;
    if (buttons !== buttons_down) {
      buttons_down = buttons;
      push_event(event_kind.mouse_button, point[0], point[1], buttons, 0, 0, screen.width,
                 screen.height);
    } else if (event.type === 'pointermove' && (event.pointerType === 'mouse' || buttons !== 0)) {
      push_event(event_kind.mouse_motion, point[0], point[1], buttons, 0, 0, screen.width,
                 screen.height);
    }
    if (event.type === 'pointerdown') box.setPointerCapture(event.pointerId);
  }

  ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function (type) {
    box.addEventListener(type, take_pointer);
  });
  // The program's cursor shows only while the mouse is over the screen; the machine keeps its
  // position meanwhile. A finger leaves at every lift, and its cursor stays.
  box.addEventListener('pointerleave', function (event) {
    if (event.pointerType === 'mouse') cursor_layer.style.visibility = 'hidden';
  });
  box.addEventListener('pointerenter', function (event) {
    if (event.pointerType === 'mouse') cursor_layer.style.visibility = '';
  });
  box.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  box.addEventListener('wheel', function (event) { event.preventDefault(); }, { passive: false });
  document.addEventListener('gesturestart', function (event) { event.preventDefault(); });

  // Keys as the BIOS gives them: an ordinary key is its byte, an extended key a scan code.
  var control_bytes = { Backspace: 8, Tab: 9, Enter: 13, Escape: 27 };
  var scan_codes = {
    Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79, ArrowDown: 80,
    PageDown: 81, Insert: 82, Delete: 83, F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64,
    F7: 65, F8: 66, F9: 67, F10: 68, F12: 134,
  };

  function key_of(event) {
    if (event.metaKey || (event.ctrlKey && !event.altKey)) return null;  // the browser's own
    if (control_bytes[event.key] !== undefined) return [control_bytes[event.key], 0];
    if (scan_codes[event.key] !== undefined) return [0, scan_codes[event.key]];
    // One character (a name such as "Shift" is longer than one).
    return Array.from(event.key).length === 1 ? [event.key.codePointAt(0), 0] : null;
  }

  window.addEventListener('keydown', function (event) {
    if (!state.running) return;
    var key = key_of(event);
    if (key === null) return;
    if (event.key !== 'F12') event.preventDefault();
    push_event(event_kind.key, 0, 0, 0, key[0], key[1]);
  });

  // A phone's on-screen keyboard types into a hidden text field: its input becomes keys. The
  // field keeps one blank so that Backspace always has something to delete.
  function take_typed_text(event) {
    var field = event.target;
    if (event.inputType === 'deleteContentBackward') {
      push_event(event_kind.key, 0, 0, 0, 8, 0);
    } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      push_event(event_kind.key, 0, 0, 0, 13, 0);
    } else if (event.data) {
      Array.from(event.data).forEach(function (character) {
        push_event(event_kind.key, 0, 0, 0, character.codePointAt(0), 0);
      });
    }
    field.value = ' ';
  }

  // ----- The screen.

  var cursor_shape = [
    'X          ', 'XX         ', 'X.X        ', 'X..X       ', 'X...X      ', 'X....X     ',
    'X.....X    ', 'X......X   ', 'X.......X  ', 'X........X ', 'X.....XXXXX', 'X..X..X    ',
    'X.X X..X   ', 'XX  X..X   ', 'X    X..X  ', '     X..X  ', '      X..X ', '      XXX  ',
  ];
  var cursor_image = (function () {
    var image = cursor_context.createImageData(cursor_shape[0].length, cursor_shape.length);
    cursor_shape.forEach(function (row, y) {
      for (var x = 0; x < row.length; ++x) {
        if (row[x] === ' ') continue;
        var at = (y * row.length + x) * 4;
        var level = row[x] === 'X' ? 0 : 255;
        image.data.set([level, level, level, 255], at);
      }
    });
    return image;
  })();
  var cursor_shown = null;

  function show_cursor(visible, x, y) {
    var now = visible ? x + ',' + y : null;
    if (now === cursor_shown) return;
    if (cursor_shown !== null) {
      var old = cursor_shown.split(',');
      cursor_context.clearRect(+old[0], +old[1], cursor_image.width, cursor_image.height);
    }
    if (visible) cursor_context.putImageData(cursor_image, x, y);
    cursor_shown = now;
  }

  // ----- The speaker: the machine's changes go to the worklet in web/speaker.js, stamped on the
  // audio clock a little ahead, as the SDL host's audio thread renders them.

  var audio = null;
  var speaker = null;
  // Changes made before the speaker could play, handed over once it can (those already past
  // then take effect at once, silently). A speaker that never comes keeps the latest only.
  var changes_waiting = [];
  var most_changes_waiting = 300000;
  var audio_latency_seconds = 0.06;
  var audio_clock_offset = null;  // audio time minus page time, seconds
  // A speaker left silent this long rests: the audio clock stops, and with it the rendering
  // that would otherwise run all the while the program waits for a click. The next change
  // wakes it.
  var quiet_seconds_before_rest = 2;
  var resting = false;
  var rest_timer = null;
  var last_change_at = 0;  // audio time
  var tone_sounding = false;

  function prepare_audio() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return Promise.resolve();
    try {
      audio = new Context();
    } catch (error) {
      console.warn('No sound: ' + error);
      return Promise.resolve();
    }
    if (!audio.audioWorklet) return Promise.resolve();
    return audio.audioWorklet.addModule('speaker.js').then(function () {
      speaker = new AudioWorkletNode(audio, 'speaker', { outputChannelCount: [1] });
      speaker.connect(audio.destination);
      if (changes_waiting.length > 0) post_changes(changes_waiting);
      changes_waiting = [];
    }).catch(function (error) {
      console.warn('No speaker: ' + error);
    });
  }

  // A resume may never settle, or fail, where the browser has no sound to give: nothing waits
  // on it.
  function resume_audio() {
    return audio.resume().catch(function (error) { console.warn('No sound: ' + error); });
  }

  // Until the first click, tap or key lets the page play sound.
  function unlock_audio() {
    if (audio === null || audio.state === 'running' || resting) return;
    resume_audio();
  }

  function rest_when_quiet() {
    clearTimeout(rest_timer);
    rest_timer = setTimeout(function () {
      if (audio.state !== 'running') return;
      if (tone_sounding || audio.currentTime < last_change_at + quiet_seconds_before_rest) {
        rest_when_quiet();
        return;
      }
      resting = true;
      audio.suspend();
    }, quiet_seconds_before_rest * 1000);
  }

  // `numbers`: three per change, the first a page time in milliseconds.
  function post_changes(numbers) {
    if (resting) {
      resting = false;
      resume_audio();
    }
    var count = numbers.length / 3;
    var offset = audio.currentTime - performance.now() / 1000;
    if (audio_clock_offset === null || Math.abs(offset - audio_clock_offset) > 0.05)
      audio_clock_offset = offset;
    var message = new Float64Array(numbers.length);
    for (var i = 0; i < numbers.length; i += 3) {
      message[i] = numbers[i] / 1000 + audio_clock_offset + audio_latency_seconds;
      message[i + 1] = numbers[i + 1];
      message[i + 2] = numbers[i + 2];
      if (message[i + 1] === 0) tone_sounding = message[i + 2] !== 0;
    }
    last_change_at = Math.max(last_change_at, message[(count - 1) * 3]);
    speaker.port.postMessage(message, [message.buffer]);
    state.sounds += count;
    rest_when_quiet();
  }

  function speaker_changes(changes, count) {
    var numbers = Array.from(HEAPF64.subarray(changes >> 3, (changes >> 3) + count * 3));
    if (speaker !== null) {
      post_changes(numbers);
      return;
    }
    if (audio === null) return;
    changes_waiting = changes_waiting.concat(numbers);
    if (changes_waiting.length > most_changes_waiting)
      changes_waiting = changes_waiting.slice(changes_waiting.length - most_changes_waiting);
  }

  // ----- The program's folder in the browser's storage.

  function open_folder() {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('program folder');
    FS.syncfs(true, function (error) {
      if (error) console.warn('The saved picture could not be read from the browser: ' + error);
      removeRunDependency('program folder');
    });
  }

  var storing = false;
  var store_again = false;

  function store_folder() {
    if (storing) {
      store_again = true;
      return;
    }
    storing = true;
    FS.syncfs(false, function (error) {
      storing = false;
      if (error) console.warn('The picture could not be kept in the browser: ' + error);
      else state.stores += 1;
      if (store_again) {
        store_again = false;
        store_folder();
      }
    });
  }

  // The files the program reads are the page's own, fresh each visit; the printer's raw stream
  // is kept for one visit only.
  function lay_out_folder() {
    FS.readdir(data_folder).forEach(function (name) {
      if (name === '.' || name === '..') return;
      FS.writeFile(folder + '/' + name, FS.readFile(data_folder + '/' + name));
    });
    try {
      FS.unlink(folder + '/printer.prn');
    } catch (missing) {
      // a first visit has none
    }
    FS.chdir(folder);
  }

  // ----- Printed pages: the paper drawn on a canvas, shown in the browser's print dialog.

  var page = null;

  function print_begin(width_points, height_points, dots, width_dots, height_dots, dots_per_inch,
                       left_points, top_points) {
    // Whole screen pixels per dot, and at least 150 of them per inch so that letters read well.
    var pixels_per_dot = dots_per_inch > 0 ? Math.max(1, Math.ceil(150 / dots_per_inch)) : 1;
    var pixels_per_inch = dots_per_inch > 0 ? dots_per_inch * pixels_per_dot : 150;
    var canvas = document.createElement('canvas');
    canvas.width = Math.round(width_points / 72 * pixels_per_inch);
    canvas.height = Math.round(height_points / 72 * pixels_per_inch);
    var context = canvas.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    page = { canvas: canvas, context: context, scale: pixels_per_inch / 72,
             width_points: width_points, height_points: height_points };
    if (width_dots === 0 || height_dots === 0) return;
    var image = context.createImageData(width_dots * pixels_per_dot, height_dots * pixels_per_dot);
    var row_bytes = image.width * 4;
    for (var y = 0; y < height_dots; ++y) {
      for (var x = 0; x < width_dots; ++x) {
        var paper = HEAPU8[dots + y * width_dots + x] ? 0 : 255;
        for (var dy = 0; dy < pixels_per_dot; ++dy) {
          var at = (y * pixels_per_dot + dy) * row_bytes + x * pixels_per_dot * 4;
          for (var dx = 0; dx < pixels_per_dot; ++dx, at += 4) {
            image.data[at] = image.data[at + 1] = image.data[at + 2] = paper;
            image.data[at + 3] = 255;
          }
        }
      }
    }
    context.putImageData(image, Math.round(left_points * page.scale),
                         Math.round(top_points * page.scale));
  }

  function print_letter(left_points, baseline_points, width_points, height_points, character) {
    var context = page.context;
    context.save();
    context.fillStyle = '#000';
    context.font = height_points * page.scale + 'px monospace';
    context.translate(left_points * page.scale, baseline_points * page.scale);
    context.scale(width_points / height_points, 1);
    context.fillText(String.fromCharCode(character), 0, 0);
    context.restore();
  }

  function print_show() {
    var finished = page;
    page = null;
    finished.canvas.toBlob(function (blob) {
      var picture = new Image();
      picture.alt = 'The printed page';
      picture.style.width = finished.width_points + 'pt';
      picture.style.height = finished.height_points + 'pt';
      picture.onload = function () {
        var printout = document.getElementById('printout');
        printout.replaceChildren(picture);
        document.getElementById('paper-size').textContent =
          '@page { size: ' + finished.width_points + 'pt ' + finished.height_points +
          'pt; margin: 0; }';
        state.pages += 1;
        window.print();
      };
      picture.src = URL.createObjectURL(blob);
    });
  }

  // ----- Start and end.

  function start_when_ready() {
    if (state.running || state.ended || !state.runtime_ready || !state.allowed_to_start) return;
    lay_out_folder();
    state.running = true;
    state.started_at = performance.now();
    document.body.classList.add('running');
    callMain([]);
  }

  function allow_start() {
    if (state.allowed_to_start) return;
    document.body.classList.remove('asking-to-start');
    state.allowed_to_start = true;
    state.allowed_at = performance.now();
    start_when_ready();
  }

  // A page that may play sound starts at once. Browsers let most pages play sound only after a
  // click, a tap or a key: where the sound is held back, the Play button asks for that press, so
  // that the title is heard. Play starts the program at once, whatever the sound does: where it
  // cannot start (no device, a resume that never settles or fails) the program runs silent, and
  // the sound joins when the device comes.
  function ask_to_start() {
    var sound_ready = prepare_audio();
    if (audio === null) {
      allow_start();
      return;
    }
    audio.resume().then(function () { sound_ready.then(allow_start); }, function () {});
    setTimeout(function () {
      if (!state.allowed_to_start && audio.state !== 'running')
        document.body.classList.add('asking-to-start');
    }, 300);
    document.getElementById('play').addEventListener('click', function () {
      resume_audio();
      allow_start();
    }, { once: true });
    ['pointerdown', 'keydown'].forEach(function (type) {
      window.addEventListener(type, unlock_audio, true);
    });
  }

  // The packed data files' own step comes first.
  Module.preRun = (Module.preRun || []).concat([open_folder]);
  Module.onRuntimeInitialized = function () {
    state.runtime_ready = true;
    state.ready_at = performance.now();
    start_when_ready();
  };
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };

  document.getElementById('again').addEventListener('click', function () {
    window.location.reload();
  });
  document.getElementById('keys').addEventListener('input', take_typed_text);
  ask_to_start();

  return {
    // ----- For platform/web_host.cpp and platform/virtual_printer_browser.cpp.
    open_screen: function () {
      document.body.classList.remove('text-mode');
      return 1;
    },
    close_screen: function () {
      document.body.classList.add('text-mode');
      show_cursor(false, 0, 0);
    },
    // Rows first_row..last_row of the scaled frame (width x height RGBA at `scaled`), unless the
    // canvas has changed size meanwhile: the host then draws it all again.
    show_frame: function (frame, scaled, width, height, first_row, last_row) {
      frame_pointer = frame;
      if (screen.width === width && screen.height === height) {
        var rows = last_row - first_row + 1;
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, scaled + first_row * width * 4,
                                          rows * width * 4);
        screen_context.putImageData(new ImageData(bytes, width, rows), 0, first_row);
      }
      if (state.frames === 0) state.first_frame_at = performance.now();
      state.frames += 1;
    },
    canvas_size: function (size) {
      HEAP32[size >> 2] = screen.width;
      HEAP32[(size >> 2) + 1] = screen.height;
    },
    show_cursor: show_cursor,
    next_event: function (fields) {
      if (events.length === 0) return 0;
      HEAP32.set(events.shift(), fields >> 2);
      return 1;
    },
    // The page changed the canvas's size (which clears it): the machine redraws it.
    screen_resized: function () {
      if (wake_machine) wake_machine();
    },
    // Until the next input, or `milliseconds` at most.
    wait_for_input: function (milliseconds) {
      if (events.length > 0) return Promise.resolve();
      if (state.first_wait_at === 0) state.first_wait_at = performance.now();
      state.waiting = true;
      return new Promise(function (resolve) {
        var timer = setTimeout(finish, milliseconds);
        function finish() {
          clearTimeout(timer);
          wake_machine = null;
          state.waiting = false;
          resolve();
        }
        wake_machine = finish;
      });
    },
    speaker_changes: speaker_changes,
    console_write: function (text) {
      console_view.textContent += text;
      console.log(text);
    },
    store_folder: store_folder,
    // The program has ended: the page offers to start again, and the machine sleeps for good.
    end_program: function (status) {
      state.running = false;
      state.ended = true;
      state.exit_status = status;
      show_cursor(false, 0, 0);
      document.body.classList.remove('running');
      document.body.classList.add('ended');
      return new Promise(function () {});
    },
    print_begin: print_begin,
    print_letter: print_letter,
    print_show: print_show,

    // ----- For the page, tests and measurements.
    // Input as if from the pointer (kind 0 a move, 1 a button change, at screen pixel x, y) or
    // a key (kind 2).
    put_input: function (kind, x, y, buttons, key_byte, scan_code) {
      push_event(kind, x, y, buttons, key_byte || 0, scan_code || 0, screen_width, screen_height);
    },
    state: function () {
      var copy = Object.assign({}, state);
      copy.queued = events.length;
      copy.audio = audio === null ? 'none' : resting ? 'resting' : audio.state;
      return copy;
    },
    // The frame last shown, 640 x 480 RGB in base64: what the screen shows, without the cursor.
    screen_rgb: function () {
      var rgba = HEAPU8.subarray(frame_pointer, frame_pointer + screen_width * screen_height * 4);
      var text = '';
      for (var i = 0; i < rgba.length; i += 4)
        text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
      return btoa(text);
    },
  };
})();
