// The page side of the web frontend, bundled in front of the compiled module.
//
// Players of browser arcade games keep meeting the same faults; each is handled here:
// - one tap counted twice (touch plus the emulated mouse): only pointer events are read, and
//   the emulated touch/mouse behaviour is cancelled;
// - a second thumb landing before the first lifts: a new press (the newest finger is the
//   game's pointer), never lost;
// - double-tap zoom, pull-to-refresh, scrolling, text selection and the long-press menu
//   stealing taps and swipes: cancelled here and in the page's CSS (touch-action: none);
// - no sound until the first tap: Web Audio starts inside the first touch or key handler;
// - a burst of speed after coming back to the page: the game is told the page is away
//   (hidden, blurred, left) and drops that time;
// - lost progress: the browser is asked to keep the site's storage, and storage that fails
//   is said once, in a small line (the game then keeps its progress in memory);
// - two tabs (or the installed app and a tab) erasing each other's progress: one page is the
//   save's writer, by a lock held for its life, and another plays without saving and says so
//   (see "One writer for the save" below);
// - coming back into the middle of a run: the game waits on its last picture under a paused
//   veil; the tap that continues is the page's, never a jump;
// - no back key (an installed app on a phone without one): an on-screen back control;
// - uneven pixels at fractional scales: the view is enlarged by a whole factor with nearest
//   neighbour, and the browser smooths that to the final size (sharp-bilinear);
// - a phone held sideways: a hint to turn it, and the game waits meanwhile.
// A page opened with ?record=1 also shows a control that downloads the recorded session; a
// touch on it (or on the back control) is the page's own and never reaches the game.
//
// The page's script and module come from one build: the page checks both against the
// build's digests before this runs, and both carry the release name below besides.
var OrbGlue = (function () {
    'use strict';
    var W = 480, H = 800;
    var RELEASE = '@ORB_WEB_RELEASE@';
    var SAMPLE_RATE = 48000;

    var canvas = null, ctx2d = null;
    var image = null, imageBase = -1, imageBuffer = null;
    var ready = false;           // the game's entry points can be called
    var active = true, focused = true, left = false, quitting = false;
    var pointerId = null, lastX = 0, lastY = 0;
    var audio = null, audioAnnounced = false, audioAt = 0, samplesPlayed = 0;
    var wakeWanted = false, wakeLock = null;
    var backArmed = false;
    var firstFrameMs = null;
    var recordControl = null, backControl = null;
    var frameCanvas = null, frameCtx = null, zoom = 1;  // the whole-factor enlargement
    var paused = false, resumePointer = null;
    var turned = false;          // a phone held sideways
    var storageSaid = 0, servicesSaid = false;

    // Whether an event belongs to the page's own controls (its buttons: back, retry, the
    // recording's download) rather than to the game.
    function onControl(e) {
        return !!(e.target && e.target.closest && e.target.closest('button'));
    }

    function byId(id) { return document.getElementById(id); }

    function clamp(v, lo, hi) { return v < lo ? lo : v > hi ? hi : v; }

    // --- The canvas: the 480x800 view, as large as fits, centred, sharp-bilinear ---
    // The view is enlarged by the largest whole factor that fits the device's real pixels,
    // pixel by pixel, into the canvas; the browser then smooths that canvas to its final size.
    // Every art pixel stays a square of even width with soft edges a device pixel wide,
    // instead of the uneven 2-and-3-pixel columns of a fractional nearest-neighbour scale. A
    // whole-factor fit is shown as it is; a view shrunk below its own size is only smoothed.
    // The view fits inside the safe area: the page's CSS places the canvas within the insets
    // (env(safe-area-inset-*)), and the size is worked out from what is left between them.
    function layout() {
        if (!canvas) return;
        var vw = window.innerWidth, vh = window.innerHeight;
        var css = getComputedStyle(canvas);
        var inset = function (side) { return parseFloat(css[side]) || 0; };
        var s = Math.min(Math.max(1, vw - inset('left') - inset('right')) / W,
                         Math.max(1, vh - inset('top') - inset('bottom')) / H);
        var device = s * (window.devicePixelRatio || 1);
        var k = Math.max(1, Math.floor(device + 1e-6));
        canvas.style.width = (W * s) + 'px';
        canvas.style.height = (H * s) + 'px';
        canvas.style.imageRendering = Math.abs(device - k) < 1e-3 ? '' : 'auto';
        if (k !== zoom || canvas.width !== W * k) {
            zoom = k;
            canvas.width = W * k;
            canvas.height = H * k;
            ctx2d = canvas.getContext('2d', { alpha: false });
            if (image) show();
        }
        var nowTurned = vw > vh && vh < 600 && window.matchMedia && matchMedia('(pointer: coarse)').matches;
        if (nowTurned !== turned) {
            turned = nowTurned;
            var hint = byId('turn');
            if (hint) hint.hidden = !turned;
            updateActive();
        }
    }

    function findCanvas() {
        if (canvas) return;
        canvas = document.getElementById('screen');
        ctx2d = canvas.getContext('2d', { alpha: false });
        layout();
    }

    function present(ptr) {
        findCanvas();
        // The image wraps the framebuffer in the module's memory; it is made again only when
        // the memory grows (which replaces the buffer) or the framebuffer moves.
        if (!image || imageBase !== ptr || imageBuffer !== HEAPU8.buffer) {
            image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, W * H * 4), W, H);
            imageBase = ptr;
            imageBuffer = HEAPU8.buffer;
        }
        show();
        if (firstFrameMs === null) {
            firstFrameMs = performance.now();
            document.documentElement.classList.add('drawn');
        }
    }

    function show() {
        if (zoom === 1) {
            ctx2d.putImageData(image, 0, 0);
            return;
        }
        if (!frameCanvas) {
            frameCanvas = document.createElement('canvas');
            frameCanvas.width = W;
            frameCanvas.height = H;
            frameCtx = frameCanvas.getContext('2d', { alpha: false });
        }
        frameCtx.putImageData(image, 0, 0);
        ctx2d.imageSmoothingEnabled = false;
        ctx2d.drawImage(frameCanvas, 0, 0, W * zoom, H * zoom);
    }

    // --- Input: view units, delivered by the game at the start of its next frame ---
    function toView(e) {
        var r = canvas.getBoundingClientRect();
        lastX = clamp((e.clientX - r.left) * W / r.width, 0, W);
        lastY = clamp((e.clientY - r.top) * H / r.height, 0, H);
    }

    function send(kind) { if (ready && active && !paused) _orb_pointer(kind, lastX, lastY); }

    function onPointerDown(e) {
        if (onControl(e)) return;
        e.preventDefault();
        interacted(e);
        if (paused) {
            // The tap that continues is the page's: the game hears neither its press nor
            // its release.
            if (resumePointer === null && e.isPrimary) resumePointer = e.pointerId;
            return;
        }
        if (!ready) return;
        if (e.pointerType === 'mouse' && e.button !== 0) return;
        // A finger that lands while another is down is a new press, so two thumbs give the
        // double jump; the game's pointer is now this finger, and the earlier one is forgotten:
        // its moves and its lift are never sent, so they cannot cancel or repeat a gesture.
        pointerId = e.pointerId;
        try { e.target.setPointerCapture(e.pointerId); } catch (err) { /* not capturable */ }
        toView(e);
        send(0);
    }

    function onPointerMove(e) {
        if (!ready) return;
        if (e.pointerId === pointerId || (pointerId === null && e.pointerType === 'mouse' && e.isPrimary)) {
            e.preventDefault();
            toView(e);
            send(1);
        }
    }

    function onPointerUp(e) {
        if (onControl(e)) return;
        e.preventDefault();
        if (e.type === 'pointerup') interacted(e);
        if (e.pointerId === resumePointer) {
            resumePointer = null;
            if (e.type === 'pointerup' && paused && active) _orb_continue();
            return;
        }
        if (e.pointerId !== pointerId) return;
        pointerId = null;
        if (e.type !== 'pointercancel' && e.type !== 'lostpointercapture') toView(e);
        send(2);
    }

    function keyCode(e) {
        if (e.ctrlKey || e.metaKey || e.altKey) return -1;  // leave the browser's shortcuts alone
        switch (e.key) {
            case 'Escape': case 'Backspace': case 'GoBack': case 'BrowserBack': return 0;
            case 'Enter': return 1;
            case 'ArrowLeft': return 2;
            default: return -1;
        }
    }

    function onKeyDown(e) {
        var k = keyCode(e);
        if (k < 0) return;
        e.preventDefault();
        interacted(e);
        if (e.repeat || !ready || !active) return;
        if (paused) _orb_continue();  // the key that continues is not the game's
        else _orb_key(k);
    }

    // The browser's back (Android's back button or gesture) is the game's back key: one
    // extra history entry stands in front of the page and is put back after every back.
    function armBack() {
        if (backArmed || quitting) return;
        try {
            history.pushState({ orbelune: 1 }, '');
            backArmed = true;
        } catch (err) {
            showBack();  // history is not ours to use: the page's own back control stands in
        }
    }

    // An installed app on a phone without a back key (or a page that cannot use the
    // browser's back) has no way back from the screens only the back key leaves: the page
    // then shows a back control of its own, in the corner outside the game's buttons.
    function noBackKey() {
        var mq = window.matchMedia;
        return !!(navigator.standalone ||
                  (mq && (mq('(display-mode: standalone)').matches || mq('(display-mode: fullscreen)').matches)));
    }

    function showBack() {
        backControl = byId('back');
        if (!backControl || !backControl.hidden) return;
        backControl.hidden = false;
        backControl.addEventListener('click', function (e) {
            e.preventDefault();
            startAudio();
            if (ready && active && !paused) _orb_key(0);
        });
    }

    function onPopState() {
        if (quitting) return;
        backArmed = false;
        if (ready && active) _orb_key(0);
        armBack();
    }

    // --- Sound: 16-bit mono at 48 kHz from the mixer, queued back to back ---
    function startAudio() {
        if (quitting) return;
        if (!audio) {
            var Ctx = window.AudioContext || window.webkitAudioContext;
            if (!Ctx) return;
            try { audio = new Ctx({ latencyHint: 'interactive' }); } catch (err) { return; }
            audio.onstatechange = announceAudio;
        }
        if (audio.state !== 'running' && active) {
            var p = audio.resume();
            if (p && p.then) p.then(announceAudio, function () {});
        }
        announceAudio();
    }

    function announceAudio() {
        if (audio && audio.state === 'running' && !audioAnnounced && ready) {
            audioAnnounced = true;
            _orb_audio_ready();
        }
    }

    function play(ptr, count) {
        if (!audio || audio.state !== 'running') return;
        var buffer = audio.createBuffer(1, count, SAMPLE_RATE);
        var out = buffer.getChannelData(0);
        var first = ptr >> 1;
        for (var i = 0; i < count; ++i) out[i] = HEAP16[first + i] / 32768;
        var node = audio.createBufferSource();
        node.buffer = buffer;
        node.connect(audio.destination);
        // Pieces follow each other without gaps; a queue that has run dry or grown long
        // (the display and audio clocks drift apart) starts again just ahead of now.
        var now = audio.currentTime;
        if (audioAt < now + 0.005 || audioAt > now + 0.15) audioAt = now + 0.03;
        node.start(audioAt);
        audioAt += count / SAMPLE_RATE;
        samplesPlayed += count;
    }

    // --- The screen stays awake during a run ---
    function applyWake() {
        var want = wakeWanted && active && document.visibilityState === 'visible';
        if (want && !wakeLock && navigator.wakeLock) {
            wakeLock = 'pending';
            navigator.wakeLock.request('screen').then(function (lock) {
                wakeLock = lock;
                lock.addEventListener('release', function () { if (wakeLock === lock) wakeLock = null; });
                if (!(wakeWanted && active)) applyWake();
            }, function () { wakeLock = null; });
        } else if (!want && wakeLock && wakeLock !== 'pending') {
            var lock = wakeLock;
            wakeLock = null;
            lock.release().catch(function () {});
        }
    }

    // --- Away and back ---
    function updateActive() {
        var now = !quitting && !left && !turned && focused && document.visibilityState !== 'hidden';
        if (now === active) return;
        active = now;
        if (!now) { pointerId = null; resumePointer = null; }  // the game gets the release from its own side
        if (ready) _orb_set_active(now ? 1 : 0);
        if (now) sayAnother();
        if (audio) {
            if (now && audioAnnounced) audio.resume().catch(function () {});
            if (!now) audio.suspend().catch(function () {});
        }
        applyWake();
    }

    // A touch or key means the page is in front, whatever focus events said. Sound and the
    // back-key history entry are started from it; browsers count only some events as the
    // player's own gesture (a lifted finger, a mouse press, a key), so both are tried again
    // on each until they hold.
    function interacted(e) {
        if (!focused) { focused = true; updateActive(); }
        startAudio();
        if (e.type !== 'pointerdown' || e.pointerType === 'mouse') armBack();
    }

    function install() {
        var opts = { passive: false };
        window.addEventListener('pointerdown', onPointerDown, opts);
        window.addEventListener('pointermove', onPointerMove, opts);
        window.addEventListener('pointerup', onPointerUp, opts);
        window.addEventListener('pointercancel', onPointerUp, opts);
        window.addEventListener('lostpointercapture', onPointerUp, opts);
        window.addEventListener('keydown', onKeyDown);
        // Touch and mouse compatibility events: cancelled so the browser neither scrolls,
        // zooms, selects nor fires its emulated clicks; the game never reads them.
        ['touchstart', 'touchmove', 'touchend', 'touchcancel', 'contextmenu', 'selectstart',
         'dragstart', 'gesturestart', 'dblclick'].forEach(function (type) {
            window.addEventListener(type, function (e) {
                if (onControl(e)) return;  // its click must still fire
                if (type === 'touchend') startAudio();
                e.preventDefault();
            }, opts);
        });
        window.addEventListener('popstate', onPopState);
        window.addEventListener('resize', layout);
        window.addEventListener('orientationchange', layout);
        document.addEventListener('visibilitychange', updateActive);
        window.addEventListener('blur', function () { focused = false; updateActive(); });
        window.addEventListener('focus', function () { focused = true; updateActive(); });
        window.addEventListener('pagehide', function () { left = true; updateActive(); });
        window.addEventListener('pageshow', function () { left = false; updateActive(); });
        document.addEventListener('freeze', function () { left = true; updateActive(); });
        document.addEventListener('resume', function () { left = false; updateActive(); });
        if (navigator.storage && navigator.storage.persist) {
            navigator.storage.persist().catch(function () {});
        }
        if (window.matchMedia) {
            var motion = matchMedia('(prefers-reduced-motion: reduce)');
            var tell = function () { if (ready) _orb_reduced_motion(motion.matches ? 1 : 0); };
            if (motion.addEventListener) motion.addEventListener('change', tell);
        }
    }

    // --- One writer for the save ---
    // Every page of the game (tabs, the installed app) shares the browser's storage, and each
    // plays from a whole copy of the save read as it started: two writers would each put
    // their older copy of the other's keys back. The page that holds the lock SAVE_LOCK, for
    // its life, is the one writer. A page that finds it taken plays without saving, as a
    // second copy of the desktop game does, says so, and waits its turn. When the writer goes,
    // the waiting page takes over at once if nothing was stored since it read the save (what
    // it played meanwhile is then stored); otherwise its copy is older than what is stored,
    // and it lets the lock go and starts again (a reload) at the first moment outside a run,
    // so a run under way is never cut short and no progress of the other page is put back.
    // A browser without Web Locks (or a page outside a secure context, plain http on a LAN)
    // lets every page write, each storing only the keys it changed (MergingStorage).
    // The game starts once the role is settled, which takes a moment only for a second page.
    var SAVE_LOCK = 'orbelune.save';
    var saveRole = 'pending';  // 'writer', 'reader' or 'shared'
    var startWaits = false;    // the module's start waits for the role
    var takeOverDue = false, restartDue = false;
    var letLockGo = null;      // ends this page's hold on the lock

    function settle(role) {
        if (saveRole !== 'pending') return false;
        saveRole = role;
        if (startWaits) {
            startWaits = false;
            removeRunDependency('orb-save-role');
        }
        return true;
    }

    // Held until the page goes (the browser then lets the lock go by itself) or lets it go.
    function holdLock() { return new Promise(function (resolve) { letLockGo = resolve; }); }

    function claimSave() {
        var locks = navigator.locks;
        if (!locks || typeof locks.request !== 'function') return settle('shared');
        // A page just reloaded may find its former self still letting the lock go: a short
        // wait tells that from another page holding it.
        var controller = typeof AbortController === 'function' ? new AbortController() : null;
        var granted = false;
        var timer = setTimeout(function () {
            if (granted) return;
            if (controller) controller.abort();
            else settle('reader');  // the request stays queued: its grant is the takeover
        }, 400);
        try {
            locks.request(SAVE_LOCK, controller ? { signal: controller.signal } : {}, function () {
                granted = true;
                clearTimeout(timer);
                var held = holdLock();
                if (!settle('writer')) saveFreed();
                return held;
            }).catch(function (err) {
                clearTimeout(timer);
                if (err && err.name === 'AbortError') {
                    settle('reader');
                    waitForSave();
                } else {
                    settle('shared');  // refused (an opaque origin, say)
                }
            });
        } catch (err) {
            clearTimeout(timer);
            settle('shared');
        }
    }

    function waitForSave() {
        navigator.locks.request(SAVE_LOCK, function () {
            var held = holdLock();
            saveFreed();
            return held;
        }).catch(function () {});
    }

    function saveFreed() {
        if (!ready) {
            takeOverDue = true;
            return;
        }
        takeOverDue = false;
        if (_orb_take_over()) {
            saveRole = 'writer';
            hideNote('another');
            return;
        }
        // A page that cannot write has no use for the lock until it starts again: it lets the
        // lock go at once, for the page the player may have just reloaded, say.
        if (letLockGo) letLockGo();
        letLockGo = null;
        restartDue = true;
        restartWhenFree();
    }

    function restartWhenFree() {
        if (!restartDue || quitting) return;
        if (/^r_/.test(UTF8ToString(_orb_scene()))) {
            setTimeout(restartWhenFree, 500);
            return;
        }
        restartDue = false;
        location.reload();
    }

    // --- What the page says ---
    var TEXTS = {
        es: { paused: 'Pausa', resume: 'Toca para seguir',
              unreadable: 'No se puede leer el progreso guardado: esta partida no se guarda.',
              unwritable: 'No se puede guardar: el progreso se mantiene hasta cerrar la página.',
              another: 'El juego está abierto en otra pestaña o ventana: aquí se juega sin guardar.',
              services: 'No se pueden guardar los logros: los nuevos se mantienen hasta cerrar la página.' },
        en: { paused: 'Paused', resume: 'Tap to continue',
              unreadable: 'Saved progress cannot be read: this session is not saved.',
              unwritable: 'Progress cannot be saved: it is kept until the page closes.',
              another: 'The game is open in another tab or window: this one plays without saving.',
              services: 'Achievements cannot be saved: new ones are kept until the page closes.' },
    };
    // In the page's language, which follows the game's menus: Spanish only when the player
    // chose Spanish (`idiomas` 1), English otherwise.
    function text(key) {
        var lang = document.documentElement.lang === 'es' ? 'es' : 'en';
        return TEXTS[lang][key];
    }

    function setLanguage(idiomas) {
        document.documentElement.lang = idiomas === 1 ? 'es' : 'en';
        if (typeof window.orbRelabel === 'function') window.orbRelabel();
        var note = byId('storage');
        if (note && noteSays) note.textContent = text(noteSays);
    }

    function setPaused(on) {
        paused = on;
        resumePointer = null;
        var veil = byId('paused');
        if (!veil) return;
        veil.querySelector('.title').textContent = text('paused');
        veil.querySelector('.hint').textContent = text('resume');
        veil.hidden = !on;
    }

    // A small line at the foot that fades after a while, one message at a time: the save's
    // trouble before another page's writing, and that before the games service's records.
    var noteSays = null, noteRank = 0, noteTimer = null;
    function showNote(key, rank) {
        var note = byId('storage');
        if (!note || rank < noteRank) return;
        noteSays = key;
        noteRank = rank;
        note.textContent = text(key);
        note.hidden = false;
        note.classList.remove('faded');
        clearTimeout(noteTimer);
        noteTimer = setTimeout(function () { note.classList.add('faded'); }, 8000);
    }

    function hideNote(key) {
        var note = byId('storage');
        if (!note || noteSays !== key) return;
        note.hidden = true;
        noteSays = null;
        noteRank = 0;
    }

    // Each said once per page. 1 and 2 are the save's (it cannot be read, or written), 3 the
    // games service's records: the session itself is saved all the same.
    function storageTrouble(kind) {
        if (kind === 3) {
            if (servicesSaid) return;
            servicesSaid = true;
            showNote('services', 1);
            return;
        }
        if (storageSaid) return;
        storageSaid = kind;
        showNote(kind === 1 ? 'unreadable' : 'unwritable', 3);
    }

    // While another page writes, said as the game starts and again each time the player comes
    // back to this page, when they may have forgotten which one saves.
    function sayAnother() {
        if (ready && saveRole === 'reader') showNote('another', 2);
    }

    // Read-only windows into the game for tests; they never change what it does.
    function hooks() {
        return {
            frame: function () { return _orb_frame(); },
            scene: function () { return UTF8ToString(_orb_scene()); },
            state: function () { return JSON.parse(UTF8ToString(_orb_state())); },
            pixels: function () {
                var p = _orb_pixels();
                return HEAPU8.slice(p, p + W * H * 4);
            },
            delivered: function () {
                return { press: _orb_delivered(0), move: _orb_delivered(1),
                         release: _orb_delivered(2), key: _orb_delivered(3) };
            },
            stopAt: function (frame) { _orb_stop_at(frame === null || frame === undefined ? -1 : frame); },
            active: function () { return active; },
            audio: function () { return audio ? audio.state : 'none'; },
            samplesPlayed: function () { return samplesPlayed; },
            firstFrameMs: function () { return firstFrameMs; },
            paused: function () { return _orb_paused() === 1; },
            release: function () { return UTF8ToString(_orb_release()); },
            storageTrouble: function () { return storageSaid; },
            servicesTrouble: function () { return servicesSaid; },
            // The save's text as this session reads it back, NULs and all.
            save: function () {
                var p = _orb_save();
                return new TextDecoder().decode(HEAPU8.subarray(p, p + _orb_save_length()));
            },
            saving: function () { return _orb_saving() === 1; },
            saveRole: function () { return saveRole; },
            stillView: function () { return _orb_still_view() === 1; },
            zoom: function () { return zoom; },
            // The game's own time (step and draw) of each frame timed from the `since`-th on,
            // in milliseconds; only the last 4096 are kept (the ring in main.cpp).
            framesTimed: function () { return _orb_frames_timed(); },
            frameTimes: function (since) {
                var out = [], n = _orb_frames_timed();
                for (var i = Math.max(since || 0, n - 4096); i < n; ++i) out.push(_orb_frame_time(i));
                return out;
            },
        };
    }

    // --- The recorded session, downloaded as a text file the headless runner replays ---
    function downloadRecording() {
        var text = UTF8ToString(_orb_recording());
        var link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
        link.download = 'orbelune-session.txt';
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    }

    function showRecordControl() {
        recordControl = document.getElementById('record');
        if (!recordControl) return;
        recordControl.hidden = false;
        recordControl.addEventListener('click', function (e) {
            e.preventDefault();
            downloadRecording();
        });
    }

    install();
    claimSave();
    Module['preRun'] = [function () {
        if (saveRole !== 'pending') return;
        startWaits = true;
        addRunDependency('orb-save-role');
    }];

    // The module comes compiled from the page, which checked it against this build's digest
    // (index.html); only its instance is made here.
    Module['instantiateWasm'] = function (imports, receive) {
        var module = window.orbModule;
        window.orbModule = null;
        WebAssembly.instantiate(module, imports).then(function (instance) {
            receive(instance, module);
        }, function (err) {
            failed('start', String(err));
        });
        return {};
    };
    Module['onAbort'] = function (what) { failed('start', String(what)); };

    // The page's message for a start that failed: 'start' (the game would not run) or 'mixed'
    // (a script and module of two builds); `detail` says more.
    function failed(kind, detail) {
        if (typeof window.orbFailed === 'function') window.orbFailed(kind, detail);
    }

    // The game's share address (the network's /intent/tweet with its text, hashtags and url)
    // as what a share sheet takes, or null for any other address.
    function shareOf(url) {
        try {
            var u = new URL(url);
            if (!/\/intent\/tweet$/.test(u.pathname)) return null;
            var p = u.searchParams;
            var text = (p.get('text') || '').trim();
            var tags = p.get('hashtags');
            if (tags) text += ' #' + tags.split(',').join(' #');
            var data = { text: text };
            if (p.get('url')) data.url = p.get('url');
            if (navigator.canShare && !navigator.canShare(data)) return null;
            return data;
        } catch (err) {
            return null;
        }
    }

    // A share goes to the phone's own share sheet where the browser has one; anything else,
    // or a browser without it, opens in a new tab. The game asks within the frame after the
    // tap, while the tap still counts as the player's gesture for both.
    function openUrl(url) {
        var data = navigator.share ? shareOf(url) : null;
        if (!data) {
            window.open(url, '_blank', 'noopener');
            return;
        }
        navigator.share(data).catch(function (err) {
            // Closed by the player: nothing more. Refused (no target, no gesture): the tab.
            if (!err || err.name !== 'AbortError') window.open(url, '_blank', 'noopener');
        });
    }

    return {
        present: present,
        paused: setPaused,
        storageTrouble: storageTrouble,
        // 0: this page writes the save, 1: another page does, 2: every page writes its own keys.
        saveRole: function () { return saveRole === 'reader' ? 1 : saveRole === 'shared' ? 2 : 0; },
        language: setLanguage,
        background: function (rgb) {
            var css = '#' + (0x1000000 + rgb).toString(16).slice(1);
            document.body.style.backgroundColor = css;
            var meta = document.querySelector('meta[name="theme-color"]');
            if (meta) meta.setAttribute('content', css);
        },
        reducedMotion: function () {
            return !!(window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches);
        },
        play: play,
        keepAwake: function (on) { wakeWanted = on; applyWake(); },
        openUrl: openUrl,
        // Phones only: the call is missing or does nothing elsewhere.
        // Browsers refuse (and complain about) a vibration before the player has touched the
        // page, so a run that dies before any tap simply stays still.
        vibrate: function (ms) {
            if (!navigator.vibrate) return;
            if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
            navigator.vibrate(ms);
        },
        recording: showRecordControl,
        started: function () {
            var release = UTF8ToString(_orb_release());
            if (release !== RELEASE) {
                // Never run a mixed pair: the player would see a broken game.
                failed('mixed', 'script ' + RELEASE + ', module ' + release);
                return;
            }
            ready = true;
            window.orb = hooks();
            if (noBackKey()) showBack();
            if (!active) _orb_set_active(0);
            announceAudio();
            document.documentElement.classList.add('running');
            sayAnother();
            if (takeOverDue) saveFreed();
        },
        failed: failed,
        quit: function () {
            quitting = true;
            updateActive();
            // A web page cannot close itself unless it was opened as an app window; then it
            // steps back out of the game's history entries.
            try { window.close(); } catch (err) { /* not allowed */ }
            history.go(backArmed ? -2 : -1);
        },
    };
})();
