#!/usr/bin/python3
"""Scripted MongoDB servers (python3-mockupdb) for the MongoDB connector's tests.

    mongo_scenarios.py SCENARIO

Prints "port N" once the server listens, plays the scenario with the one
client the test connects, then prints "report <JSON>" with what it saw and
goes on answering routine commands until its standard input closes.
Scenarios:

  auth_refused   refuses saslStart with code 18 ("Authentication failed.")
  scram          a SCRAM-SHA-256 exchange whose server side is made from the
                 password given as the second argument
  cancel         a find whose first batch holds 150 documents; reports
                 whether a getMore came and which cursors were killed
  refused_getmore  a find whose first batch holds 12,000 documents and whose
                 getMore is refused (code 43, the cursor is gone); reports
                 what the driver sent next
  tree_refusals  what a database tree meets: listDatabases lists "shop",
                 listCollections on "broken" is refused (code 13), a find on
                 "refused" is always refused (code 13), a find on "flaky"
                 answers once with {_id, a} and is refused afterwards
"""
import base64
import hashlib
import hmac
import json
import os
import sys
import unicodedata

from bson import Binary
from mockupdb import MockupDB, OpMsgReply

HANDSHAKE = {
    'ismaster': True,
    'isWritablePrimary': True,
    'helloOk': True,
    'minWireVersion': 0,
    'maxWireVersion': 17,
    'maxBsonObjectSize': 16777216,
    'maxMessageSizeBytes': 48000000,
    'maxWriteBatchSize': 100000,
}
TIMEOUT = 30


def handshake(request):
    """Answers hello and isMaster (not caring which the driver sends)."""
    reply = dict(HANDSHAKE)
    if 'saslSupportedMechs' in request.doc:
        reply['saslSupportedMechs'] = ['SCRAM-SHA-256']
    return request.reply(reply)


def answer_routine(request):
    """Answers what every scenario sees; anything else waits in the queue.
    (By the command's name: this mockupdb's matchers cannot compare the
    driver's ordered documents.)"""
    name = command(request)
    if name in ('ismaster', 'hello'):
        return handshake(request)
    if name in ('ping', 'endsessions'):
        return request.ok()
    if name == 'buildinfo':
        return request.ok(version='7.0.0')
    return None


def command(request):
    return (getattr(request, 'command_name', None) or '').lower()


def receive(server, name):
    request = server.receives(timeout=TIMEOUT)
    if command(request) != name.lower():
        raise AssertionError('expected %s, got %r' % (name, request))
    return request


def start():
    server = MockupDB(request_timeout=TIMEOUT)
    server.autoresponds(answer_routine)
    server.run()
    print('port %d' % server.port, flush=True)
    return server


def report(seen):
    print('report ' + json.dumps(seen), flush=True)


def client_first_fields(payload):
    # "n,,n=user,r=nonce": the bare part after the GS2 header.
    text = bytes(payload).decode('utf-8')
    bare = text.split(',', 2)[2]
    fields = dict(part.split('=', 1) for part in bare.split(','))
    return bare, fields


def scram_user(name):
    return name.replace('=2C', ',').replace('=3D', '=')


def auth_refused(server):
    request = receive(server, 'saslStart')
    _, fields = client_first_fields(request['payload'])
    seen = {
        'mechanism': request['mechanism'],
        'user': scram_user(fields.get('n', '')),
        'db': request.doc.get('$db'),
    }
    request.command_err(code=18, errmsg='Authentication failed.')
    report(seen)


def scram(server, password):
    request = receive(server, 'saslStart')
    client_first_bare, fields = client_first_fields(request['payload'])
    seen = {'mechanism': request['mechanism'], 'user': scram_user(fields['n']), 'db': request.doc.get('$db')}
    salt = os.urandom(28)
    iterations = 4096
    nonce = fields['r'] + base64.b64encode(os.urandom(18)).decode()
    server_first = 'r=%s,s=%s,i=%d' % (nonce, base64.b64encode(salt).decode(), iterations)
    request.reply(OpMsgReply(conversationId=1, done=False, payload=Binary(server_first.encode()), ok=1))

    request = receive(server, 'saslContinue')
    client_final = bytes(request['payload']).decode()
    without_proof, proof = client_final.rsplit(',p=', 1)
    prepared = unicodedata.normalize('NFKC', password).encode('utf-8')
    salted = hashlib.pbkdf2_hmac('sha256', prepared, salt, iterations)
    client_key = hmac.new(salted, b'Client Key', hashlib.sha256).digest()
    stored_key = hashlib.sha256(client_key).digest()
    auth_message = ','.join([client_first_bare, server_first, without_proof]).encode()
    signature = hmac.new(stored_key, auth_message, hashlib.sha256).digest()
    expected = bytes(a ^ b for a, b in zip(client_key, signature))
    seen['proofAccepted'] = hmac.compare_digest(base64.b64decode(proof), expected)
    if not seen['proofAccepted']:
        request.command_err(code=18, errmsg='Authentication failed.')
        report(seen)
        return
    server_key = hmac.new(salted, b'Server Key', hashlib.sha256).digest()
    verifier = base64.b64encode(hmac.new(server_key, auth_message, hashlib.sha256).digest()).decode()
    request.reply(OpMsgReply(conversationId=1, done=False, payload=Binary(('v=' + verifier).encode()), ok=1))
    # Without skipEmptyExchange the driver ends with an empty saslContinue.
    request = receive(server, 'saslContinue')
    request.reply(OpMsgReply(conversationId=1, done=True, payload=Binary(b''), ok=1))
    report(seen)


def cancel(server):
    request = receive(server, 'find')
    namespace = '%s.%s' % (request.doc.get('$db'), request['find'])
    batch = [{'_id': index, 'n': index} for index in range(150)]
    request.reply(OpMsgReply(cursor={'id': 4242, 'ns': namespace, 'firstBatch': batch}, ok=1))
    seen = {'getMore': False, 'killed': []}
    request = server.receives(timeout=TIMEOUT)
    if command(request) == 'getmore':
        seen['getMore'] = True
        request.reply(OpMsgReply(cursor={'id': 0, 'ns': namespace, 'nextBatch': []}, ok=1))
        request = server.receives(timeout=TIMEOUT)
    if command(request) == 'killcursors':
        seen['killed'] = [int(cursor) for cursor in request['cursors']]
        request.reply(OpMsgReply(cursorsKilled=request['cursors'], ok=1))
    else:
        seen['unexpected'] = command(request)
        request.command_err(errmsg='unexpected')
    report(seen)


def refused_getmore(server):
    request = receive(server, 'find')
    namespace = '%s.%s' % (request.doc.get('$db'), request['find'])
    batch = [{'_id': index, 'n': index} for index in range(12000)]
    request.reply(OpMsgReply(cursor={'id': 4343, 'ns': namespace, 'firstBatch': batch}, ok=1))
    request = receive(server, 'getMore')
    request.command_err(code=43, errmsg='cursor id 4343 not found')
    seen = {'getMore': True}
    # The driver may still end the cursor it holds.
    try:
        request = server.receives(timeout=2)
        seen['next'] = command(request)
        request.reply(OpMsgReply(cursorsKilled=request['cursors'], ok=1) if command(request) == 'killcursors'
                      else OpMsgReply(ok=1))
    except Exception:
        pass
    report(seen)


def tree_refusals(server):
    finds = {}

    def answer(request):
        name = command(request)
        database = request.doc.get('$db')
        if name == 'listdatabases':
            return request.ok(databases=[{'name': 'shop', 'sizeOnDisk': 1, 'empty': False}], totalSize=1)
        if name == 'listcollections':
            if database == 'broken':
                return request.command_err(code=13, errmsg='not authorized on broken to execute command')
            batch = [{'name': name, 'type': 'collection', 'options': {}, 'info': {'readOnly': False}}
                     for name in ('flaky', 'refused')]
            return request.reply(OpMsgReply(cursor={'id': 0, 'ns': '%s.$cmd.listCollections' % database,
                                                    'firstBatch': batch}, ok=1))
        if name == 'find':
            collection = request['find']
            finds[collection] = finds.get(collection, 0) + 1
            if collection == 'flaky' and finds[collection] == 1:
                batch = [{'_id': 1, 'a': 1}]
                return request.reply(OpMsgReply(cursor={'id': 0, 'ns': '%s.%s' % (database, collection),
                                                        'firstBatch': batch}, ok=1))
            return request.command_err(code=13, errmsg='not authorized on %s to execute command' % database)
        if name in ('killcursors', 'getmore'):
            return request.ok()
        return None

    server.autoresponds(answer)


def main():
    scenario = sys.argv[1]
    server = start()
    try:
        if scenario == 'auth_refused':
            auth_refused(server)
        elif scenario == 'scram':
            scram(server, sys.argv[2])
        elif scenario == 'cancel':
            cancel(server)
        elif scenario == 'refused_getmore':
            refused_getmore(server)
        elif scenario == 'tree_refusals':
            tree_refusals(server)
        else:
            print('unknown scenario %s' % scenario, file=sys.stderr)
            return 2
    except Exception as error:  # reported to the test rather than lost
        report({'error': repr(error)})
        return 1
    finally:
        # The client may still ping or end its sessions.
        sys.stdin.read()
        server.stop()
    return 0


if __name__ == '__main__':
    sys.exit(main())
