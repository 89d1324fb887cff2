// SPDX-License-Identifier: MIT
"use strict";
(function () {
  const status = document.getElementById("status");
  const screen = document.getElementById("screen");
  const canvas = document.getElementById("window");
  const ended = document.getElementById("ended");
  document.getElementById("reload").addEventListener("click", () => location.reload());
  function say(text) {
    status.hidden = false;
    status.textContent = text;
  }
  // Called by the program at its end: the page cannot close its tab, so it says so.
  window.eapproxPage = {
    ended: function (exitStatus) {
      screen.hidden = true;
      status.hidden = true;
      ended.hidden = false;
      ended.dataset.status = String(exitStatus);
      document.getElementById("reload").focus();
    }
  };
  // The window at its design size where the view has room for it; where it has not (a phone in
  // portrait, a small frame in a course page) scaled down as a whole to fit. Qt draws into the
  // canvas at the pixels it is shown in, so that it stays sharp: it takes the canvas's size from
  // its box and its pixels from the visual viewport's scale, and both are told to it as the
  // window at its design size seen through that scale. A tap reaches Qt at its place in the
  // window's own pixels.
  const design = { width: 417, height: 217 };
  const viewport = window.visualViewport || null;
  const scaleOf = viewport && Object.getOwnPropertyDescriptor(Object.getPrototypeOf(viewport), "scale");
  const boxOf = Element.prototype.getBoundingClientRect;
  let shown = { x: 1, y: 1 };
  if (scaleOf && scaleOf.get) {
    Object.defineProperty(viewport, "scale", {
      configurable: true,
      // A whisker above, so that Qt's canvas, whose size is cut to whole pixels, is not one short.
      get: function () { return scaleOf.get.call(viewport) * shown.x * (1 + 1e-9); }
    });
  }
  canvas.getBoundingClientRect = function () {
    const box = boxOf.call(canvas);
    if (shown.x === 1 && shown.y === 1)
      return box;
    return new DOMRect(box.x, box.y, canvas.offsetWidth, canvas.offsetHeight);
  };
  // Centred, on a whole device pixel: a canvas half a pixel off is resampled, and blurred. A
  // scaled window spans whole device pixels both ways, so each of Qt's pixels is one of the screen.
  function place() {
    const ratio = window.devicePixelRatio || 1;
    const whole = (css) => Math.round(Math.max(0, css) * ratio) / ratio;
    const view = document.documentElement;
    const fit = Math.min(1, view.clientWidth / design.width, view.clientHeight / design.height);
    if (fit < 1) {
      const across = Math.floor(design.width * fit * ratio);
      const down = Math.floor(design.height * (across / (design.width * ratio)) * ratio);
      shown = { x: across / (design.width * ratio), y: down / (design.height * ratio) };
    } else {
      shown = { x: 1, y: 1 };
    }
    screen.classList.add("placed");
    screen.classList.toggle("scaled", fit < 1);
    screen.style.transform = fit < 1 ? `scale(${shown.x}, ${shown.y})` : "";
    screen.style.left = whole((view.clientWidth - design.width * shown.x) / 2) + "px";
    screen.style.top = whole((view.clientHeight - design.height * shown.y) / 2) + "px";
  }
  // Touches are read by Qt against the canvas's box as it would lie unscaled: each is told at
  // its place in the window's own pixels.
  function unscaleTouches(event) {
    if (shown.x === 1 && shown.y === 1)
      return;
    const box = boxOf.call(canvas);
    for (const list of [event.touches, event.changedTouches, event.targetTouches]) {
      for (const touch of list || []) {
        if (Object.prototype.hasOwnProperty.call(touch, "clientX"))
          continue;
        const { clientX, clientY } = touch;
        Object.defineProperty(touch, "clientX", { value: box.x + (clientX - box.x) / shown.x });
        Object.defineProperty(touch, "clientY", { value: box.y + (clientY - box.y) / shown.y });
      }
    }
  }
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"])
    screen.addEventListener(type, unscaleTouches, { capture: true });
  place();
  window.addEventListener("resize", place);
  window.addEventListener("load", function () {
    window.qtLoader = QtLoader({
      canvasElements: [canvas],
      stdoutEnabled: true,
      stderrEnabled: true,
      showLoader: function () { say("読み込み中…"); },
      showError: function (errorText) { say("読み込めませんでした: " + errorText); },
      showExit: function () {
        if (!ended.hidden)
          return;
        say("プログラムが異常終了しました。ページを再読み込みしてください。");
      },
      showCanvas: function () {
        status.hidden = true;
        return canvas;
      }
    });
    if (!window.qtLoader.canLoadApplication) {
      say("このブラウザーでは WebAssembly を使えません。");
      return;
    }
    window.qtLoader.loadEmscriptenModule("eapprox");
  });
})();
