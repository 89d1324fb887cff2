// SPDX-License-Identifier: MIT
// Starts the program in the page: fetches eapprox.wasm, showing the bytes as they arrive, and
// compiles it as it comes; loads eapprox.js as a script of the page's own (not evaluated from
// text, which a school's Content-Security-Policy refuses); hands the two to the runtime. What
// stops it on the way is said in one sentence of what is wrong and what to do.
// Once it runs, the page is kept for use without a network (service-worker.js).
"use strict";
(function () {
  const statusText = document.getElementById("status-text");
  const progress = document.getElementById("progress");
  const progressBar = document.getElementById("progress-bar");
  const progressText = document.getElementById("progress-text");
  const page = window.eapproxPage;
  const files = window.eapproxFiles || { version: "", bytes: {} };
  const fromFile = location.protocol === "file:";
  statusText.hidden = false;

  const sentences = {
    noWebAssembly: "このブラウザーは WebAssembly を使えないので、新しい版の Chrome、Edge、Firefox、Safari のどれかで開いてください。",
    policy: "このサーバーのセキュリティ設定（Content-Security-Policy）が WebAssembly を許していないので、サーバーの管理者に script-src へ 'wasm-unsafe-eval' を加えてもらってください。",
    noWebGL: "このブラウザーは WebGL（画面を描く仕組み）を使えない設定になっているので、設定でハードウェア アクセラレーションと WebGL を有効にしてから再読み込みしてください。",
    fromFile: "このブラウザーは、ファイルをダブルクリックして開いたページ（file://）にはプログラムを読み込ませないので、フォルダーをウェブサーバーに置いてそのアドレスで開くか、パソコンの Firefox で開いてください。",
    missing: (name) => `サーバーに ${name} がないので、ZIP の中のフォルダーを丸ごと置き直してください。`,
    refused: (name, status) => `サーバーが ${name} を渡さなかった（HTTP ${status}）ので、サーバーの設定を確かめてください。`,
    // A body that ends short: cut on the server's copy, or a connection that closed early,
    // which some browsers tell from a whole body and some do not.
    partial: (name, arrived, expected) => `${name} が途中までしか届かなかった（${expected.toLocaleString("ja-JP")} バイトのうち ${arrived.toLocaleString("ja-JP")} バイト）ので、再読み込みしても同じなら、ZIP の中のフォルダーを丸ごとサーバーに置き直してください。`,
    broken: (name) => `サーバーの ${name} が壊れているので、ZIP の中のフォルダーを丸ごと置き直してください。`,
    dropped: (name) => `${name} の読み込みが途中で切れたので、ネットワークを確かめてから再読み込みしてください。`,
    noServer: "サーバーにつながらないので、ネットワークを確かめてから再読み込みしてください。",
    aborted: "プログラムが異常終了したので、ページを再読み込みしてください。",
  };

  // A failure that knows what it is; anything else that stops the start is told as an abnormal
  // end, with the browser's own words on the console.
  class LoadFailure extends Error {}
  let stopped = false;
  function stop(sentence, detail) {
    if (detail !== undefined)
      console.error("eapprox: the page could not start the program:", detail);
    if (stopped || page.hasEnded())
      return;
    stopped = true;
    document.getElementById("status").hidden = false;
    document.getElementById("status").classList.add("stopped");
    progress.hidden = true;
    statusText.textContent = sentence;
  }

  // Qt asks the browser about the clipboard's permissions and leaves the answers unread; a
  // browser that knows no such permission (WebKit) rejects, which would be reported as two
  // unhandled rejections. The answer is handed on as it came, with a handler on it.
  if (navigator.permissions && typeof navigator.permissions.query === "function") {
    const query = navigator.permissions.query.bind(navigator.permissions);
    navigator.permissions.query = function (descriptor) {
      const answer = query(descriptor);
      answer.catch(() => {});
      return answer;
    };
  }

  const megabytes = (bytes) => (bytes / 1e6).toFixed(1);
  function showArrived(arrived, expected) {
    progress.hidden = false;
    if (expected > 0) {
      progressBar.max = expected;
      progressBar.value = Math.min(arrived, expected);
      progressText.textContent = `${megabytes(arrived)} MB / ${megabytes(expected)} MB`;
    } else {
      progressText.textContent = `${megabytes(arrived)} MB`;
    }
  }

  // Why a request got no answer: from file:// most browsers refuse it, elsewhere the server is
  // out of reach.
  const unanswered = (detail) => new LoadFailure(fromFile ? sentences.fromFile : sentences.noServer, { cause: detail });

  function refusal(name, response) {
    return new LoadFailure(response.status === 404 ? sentences.missing(name)
                                                   : sentences.refused(name, response.status));
  }

  // The program's WebAssembly, compiled as its bytes arrive. The build lists each file's size:
  // what a server says (Content-Length) is the compressed size when it sends gzip.
  async function compileProgram(name) {
    let response;
    try {
      response = await fetch(name);
    } catch (error) {
      throw unanswered(error);
    }
    if (!response.ok)
      throw refusal(name, response);
    const encoded = response.headers.get("Content-Encoding");
    const expected = files.bytes[name] ||
        (!encoded || encoded === "identity" ? Number(response.headers.get("Content-Length")) : 0);
    let arrived = 0;
    let failure = null;
    const short = () => new LoadFailure(expected > 0 ? sentences.partial(name, arrived, expected) : sentences.dropped(name));
    // The stream handed to the compiler ends where the body ends, whole or not: the compiler
    // then fails on its own, and the reason is the one found here (a stream that errors would
    // be reported on the console besides).
    const reader = response.body.getReader();
    const counted = new ReadableStream({
      async pull(controller) {
        let chunk;
        try {
          chunk = await reader.read();
        } catch (error) {
          failure = fromFile ? new LoadFailure(sentences.fromFile, { cause: error }) : short();
          controller.close();
          return;
        }
        if (chunk.done) {
          if (expected > 0 && arrived < expected)
            failure = short();
          controller.close();
          return;
        }
        arrived += chunk.value.byteLength;
        showArrived(arrived, expected);
        controller.enqueue(chunk.value);
      },
    });
    showArrived(0, expected);
    const wasm = new Response(counted, { headers: { "Content-Type": "application/wasm" } });
    let compiled;
    try {
      compiled = typeof WebAssembly.compileStreaming === "function"
        ? await WebAssembly.compileStreaming(wasm)
        : await WebAssembly.compile(await wasm.arrayBuffer());
    } catch (error) {
      throw failure || new LoadFailure(sentences.broken(name), { cause: error });
    }
    if (failure)
      throw failure;
    return compiled;
  }

  // eapprox.js, the runtime around the program, as a script of the page. A script that does
  // not load says nothing of why: the same address asked again tells.
  function loadRuntime(name) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = name;
      script.onload = () => resolve(window.createQtAppInstance);
      script.onerror = () => {
        fetch(name, { method: "HEAD" }).then(
          (response) => reject(response.ok ? new LoadFailure(sentences.broken(name)) : refusal(name, response)),
          (error) => reject(unanswered(error)));
      };
      document.body.appendChild(script);
    });
  }

  // Whether the page's policy lets it run WebAssembly at all: the smallest module, its header
  // alone, compiled and made an instance of (WebKit refuses only the instance).
  function compilesWebAssembly() {
    try {
      new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0])));
      return true;
    } catch {
      return false;
    }
  }

  function webGL() {
    try {
      const probe = document.createElement("canvas");
      const context = probe.getContext("webgl2") || probe.getContext("webgl");
      if (!context)
        return false;
      const lose = context.getExtension("WEBGL_lose_context");
      if (lose)
        lose.loseContext();
      return true;
    } catch {
      return false;
    }
  }

  // Named as Qt's loader, whose place this takes: the driven page's tests reach the program
  // through it.
  let program;
  const loader = { module: () => program, version: files.version };
  window.qtLoader = loader;

  async function start() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function")
      throw new LoadFailure(sentences.noWebAssembly);
    if (!compilesWebAssembly())
      throw new LoadFailure(sentences.policy);
    if (!webGL())
      throw new LoadFailure(sentences.noWebGL);
    // The bar from the start, before the server has answered: on a slow network that takes
    // seconds.
    showArrived(0, files.bytes["eapprox.wasm"] || 0);
    const [createInstance, wasmModule] = await Promise.all([loadRuntime("eapprox.js"), compileProgram("eapprox.wasm")]);
    if (typeof createInstance !== "function")
      throw new LoadFailure(sentences.broken("eapprox.js"));
    const ran = new Promise((resolve) => {
      createInstance({
        qtContainerElements: [page.canvas],
        qtFontDpi: 96,
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(wasmModule, imports).then(
            (instance) => receive(instance, wasmModule),
            (error) => stop(sentences.broken("eapprox.wasm"), error));
          return {};
        },
        print: (text) => console.log(text),
        printErr: (text) => console.warn(text),
        onAbort: (what) => stop(sentences.aborted, what),
        quit: (code, exception) => {
          if (code !== 0)
            stop(sentences.aborted, exception);
        },
        // After main has handed the window to the browser's event loop.
        postRun: [resolve],
      }).then((instance) => { program = instance; });
    });
    await ran;
    if (!stopped)
      document.getElementById("status").hidden = true;
    keepForOffline();
  }

  // After the start, so that it does not share the network with the program's first load.
  function keepForOffline() {
    if (fromFile || !("serviceWorker" in navigator) || !files.version)
      return;
    navigator.serviceWorker.register("service-worker.js").catch((error) => {
      console.warn("eapprox: the page is not kept for use offline:", error.message);
    });
  }

  start().catch((error) => {
    if (error instanceof LoadFailure)
      stop(error.message, error.cause);
    else
      stop(sentences.aborted, error);
  });
})();
