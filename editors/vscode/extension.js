// VS Code client of the kit's language server: starts q9ls over stdio for Q9 macro files.
'use strict';
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const command = vscode.workspace.getConfiguration('q9').get('server.path') || 'q9ls';
  const server = { command, args: [] };
  client = new LanguageClient('q9ls', 'Q9 macro language server',
    { run: server, debug: server },
    { documentSelector: [{ language: 'q9' }] });
  client.start();
  context.subscriptions.push({ dispose: () => client && client.stop() });
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
