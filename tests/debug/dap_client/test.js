// q9run --dap driven by VS Code's own test client for debug adapters:
// launch, breakpoints, stepping, variables, evaluate and termination, and
// the walk through the kit's debugger exercise (sort_fault.c) as VS Code
// makes it.
'use strict';
const path = require('path');
const assert = require('assert');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const work = process.env.Q9_WORK;
const q9run = process.env.Q9_KIT_DIR + 'q9run';
const program = path.join(work, 'fix.o$');
const source = path.join(work, 'fix.c');
const linesOf = (file) => require('fs').readFileSync(file, 'latin1').split('\n');
const lines = linesOf(source);
const lineIn = (all, text) => {
  const i = all.findIndex((l) => l.includes(text));
  assert.ok(i >= 0, text);
  return i + 1;
};
const lineOf = (text) => lineIn(lines, text);
const sortProgram = path.join(work, 'sort_fault.o$');
const sortSource = path.join(work, 'sort_fault.c');

async function withClient(body) {
  const dc = new DebugClient(process.env.Q9_ADAPTER || q9run, '--dap', 'q9');
  dc.defaultTimeout = 10000;
  await dc.start();
  try {
    await body(dc);
  } finally {
    await dc.stop();
  }
}

async function top(dc) {
  const st = await dc.stackTraceRequest({ threadId: 1 });
  return st.body.stackFrames;
}

async function variables(dc, reference) {
  const r = await dc.variablesRequest({ variablesReference: reference });
  const out = {};
  for (const v of r.body.variables) out[v.name] = v;
  return out;
}

const tests = {
  async initialize() {
    await withClient(async (dc) => {
      const r = await dc.initializeRequest();
      assert.ok(r.body.supportsConfigurationDoneRequest);
      assert.ok(r.body.supportsConditionalBreakpoints);
      assert.ok(r.body.supportsSetVariable);
      assert.strictEqual(r.body.exceptionBreakpointFilters[0].filter, 'runtime');
    });
  },

  async runToTheEnd() {
    await withClient(async (dc) => {
      let output = '';
      dc.on('output', (e) => { if (e.body.category === 'stdout') output += e.body.output; });
      await Promise.all([dc.configurationSequence(), dc.launch({ program }), dc.waitForEvent('terminated')]);
      assert.strictEqual(output, 'total 140\n');
    });
  },

  async breakpointAndVariables() {
    await withClient(async (dc) => {
      const line = lineOf('printf("total');
      await dc.hitBreakpoint({ program }, { path: source, line });
      const frames = await top(dc);
      assert.strictEqual(frames[0].name, 'main');
      assert.strictEqual(frames[0].line, line);
      assert.strictEqual(frames[0].source.path, source);
      const scopes = await dc.scopesRequest({ frameId: frames[0].id });
      const locals = await variables(dc, scopes.body.scopes[0].variablesReference);
      assert.strictEqual(locals.i.value, '3');
      assert.strictEqual(locals.c.value, "81 'Q'");
      assert.strictEqual(locals.pts.type, 'struct pt [3]');
      const pts = await variables(dc, locals.pts.variablesReference);
      assert.strictEqual(pts['[2]'].value, '{x=2, y=20}');
      const two = await variables(dc, pts['[2]'].variablesReference);
      assert.strictEqual(two.y.value, '20');
      const ev = await dc.evaluateRequest({ expression: 'pts[1].y * 2 + total', frameId: frames[0].id });
      assert.strictEqual(ev.body.result, String(20 + 140));
      // setVariable changes what the macro prints
      const globals = scopes.body.scopes.find((s) => s.name === 'Globals');
      await dc.setVariableRequest({ variablesReference: globals.variablesReference, name: 'total', value: '7' });
      let output = '';
      dc.on('output', (e) => { if (e.body.category === 'stdout') output += e.body.output; });
      await Promise.all([dc.continueRequest({ threadId: 1 }), dc.waitForEvent('terminated')]);
      assert.strictEqual(output, 'total 7\n');
    });
  },

  async stepping() {
    await withClient(async (dc) => {
      await dc.hitBreakpoint({ program }, { path: source, line: lineOf('pts[i] = mk(i, i * 10);') });
      await dc.setBreakpointsRequest({ source: { path: source }, breakpoints: [] });
      const stepTo = async (request, name, text) => {
        await Promise.all([request({ threadId: 1 }), dc.waitForEvent('stopped')]);
        const f = await top(dc);
        assert.strictEqual(f[0].name, name, text);
        assert.strictEqual(f[0].line, lineOf(text), text);
        return f;
      };
      await stepTo(dc.stepInRequest.bind(dc), 'mk', 'p.x = a;');
      await stepTo(dc.nextRequest.bind(dc), 'mk', 'p.y = b;');
      const f = await stepTo(dc.nextRequest.bind(dc), 'mk', 'return p;');
      assert.strictEqual(f.length, 2);
      assert.strictEqual(f[1].name, 'main');
      await stepTo(dc.stepOutRequest.bind(dc), 'main', 'pts[i] = mk(i, i * 10);');
      await Promise.all([dc.terminateRequest({}), dc.waitForEvent('terminated')]);
    });
  },

  async conditionalBreakpointAndStack() {
    await withClient(async (dc) => {
      const line = lineOf('if (n <= 1)');
      await Promise.all([
        dc.waitForEvent('initialized').then(() =>
          dc.setBreakpointsRequest({ source: { path: source }, breakpoints: [{ line, condition: 'n == 2' }] })
        ).then((r) => {
          assert.ok(r.body.breakpoints[0].verified);
          return dc.configurationDoneRequest();
        }),
        dc.launch({ program }),
        dc.assertStoppedLocation('breakpoint', { path: source, line }),
      ]);
      const frames = await top(dc);
      assert.deepStrictEqual(frames.map((f) => f.name), ['fact', 'fact', 'fact', 'fact', 'main']);
      const ev = await dc.evaluateRequest({ expression: 'n', frameId: frames[0].id });
      assert.strictEqual(ev.body.result, '2');
      await Promise.all([dc.terminateRequest({}), dc.waitForEvent('terminated')]);
    });
  },

  // The exercise: a breakpoint on list's qsort line, continue to the second
  // list, step into the comparison, read a and b, step to the next
  // comparison, step out of the sort: the array is still in its old order.
  async findsThePlantedFault() {
    await withClient(async (dc) => {
      const sortLines = linesOf(sortSource);
      const sortLine = lineIn(sortLines, 'qsort(parts, 5');
      const compareLine = lineIn(sortLines, 'return a->stock ');
      const at = { path: sortSource, line: sortLine };
      await dc.hitBreakpoint({ program: sortProgram }, at);
      const evaluate = async (expression) => {
        const f = await top(dc);
        return (await dc.evaluateRequest({ expression, frameId: f[0].id })).body.result;
      };
      assert.strictEqual(await evaluate('parts[0].stock'), '900');
      await Promise.all([dc.continueRequest({ threadId: 1 }), dc.assertStoppedLocation('breakpoint', at)]);
      assert.strictEqual(await evaluate('parts[0].name'), '[12] "bolt"');  // sorted by name
      const step = async (request) => {
        await Promise.all([request({ threadId: 1 }), dc.waitForEvent('stopped')]);
        return top(dc);
      };
      let f = await step(dc.stepInRequest.bind(dc));
      assert.strictEqual(f[0].name, 'by_stock');
      assert.strictEqual(f[0].line, compareLine);
      const scopes = await dc.scopesRequest({ frameId: f[0].id });
      const params = await variables(dc, scopes.body.scopes.find((s) => s.name === 'Parameters').variablesReference);
      assert.strictEqual(params.a.type, 'struct part *');
      const a = await variables(dc, params.a.variablesReference);
      const b = await variables(dc, params.b.variablesReference);
      assert.strictEqual(a.stock.value, '45');
      assert.strictEqual(b.stock.value, '120');
      assert.strictEqual(await evaluate('a->stock > b->stock'), '0');  // less, and answered as equal
      f = await step(dc.nextRequest.bind(dc));
      assert.strictEqual(f[0].line, compareLine);
      assert.strictEqual(await evaluate('a->stock'), '300');
      f = await step(dc.stepOutRequest.bind(dc));
      assert.strictEqual(f[0].name, 'list');
      assert.strictEqual(f[0].line, lineIn(sortLines, 'printf("%s:\\n", title);'));
      assert.strictEqual(await evaluate('parts[0].stock'), '120');  // not 12: the sort kept the order
      await Promise.all([dc.terminateRequest({}), dc.waitForEvent('terminated')]);
    });
  },
};

// A request the adapter never answers leaves nothing for node to wait on,
// and node would end with status 0: an end before the summary is a failure.
let finished = false;
process.on('exit', () => {
  if (!finished) {
    console.log('FAIL the adapter stopped answering');
    process.exitCode = 1;
  }
});

(async () => {
  let failed = 0;
  for (const [name, body] of Object.entries(tests)) {
    try {
      await body();
      console.log('ok   ' + name);
    } catch (e) {
      failed++;
      console.log('FAIL ' + name + ': ' + (e && e.stack ? e.stack : e));
    }
  }
  finished = true;
  process.exit(failed ? 1 : 0);
})();
