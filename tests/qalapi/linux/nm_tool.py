#!/usr/bin/python3
"""Test helper: drives and reads python3-dbusmock's NetworkManager stand-in on the bus that
DBUS_SYSTEM_BUS_ADDRESS names (a private bus of the test, never the machine's).

    nm_tool.py add-device IFACE   adds a wireless device for the interface
    nm_tool.py add-foreign NAME   adds a connection that is not Kiv's
    nm_tool.py add-kiv NAME       adds a connection that Kiv wrote: an open profile of that name
    nm_tool.py settings           prints every connection's settings as JSON, by object path
    nm_tool.py property NAME      prints a property of the manager as JSON
"""

import json
import sys

import dbus

NM = 'org.freedesktop.NetworkManager'


def plain(value):
    if isinstance(value, (dbus.Array, list)):
        if getattr(value, 'signature', None) == 'y':
            return [int(b) for b in value]
        return [plain(v) for v in value]
    if isinstance(value, (dbus.Dictionary, dict)):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.Byte, dbus.Int32, dbus.UInt32, dbus.Int64, dbus.UInt64, dbus.Int16, dbus.UInt16)):
        return int(value)
    return str(value)


def main():
    bus = dbus.SystemBus()
    manager = bus.get_object(NM, '/org/freedesktop/NetworkManager')
    command = sys.argv[1]
    if command == 'add-device':
        manager.AddWiFiDevice('wifi0', sys.argv[2], dbus.UInt32(100), dbus_interface='org.freedesktop.DBus.Mock')
    elif command == 'add-foreign':
        settings = bus.get_object(NM, '/org/freedesktop/NetworkManager/Settings')
        settings.AddConnection(
            {'connection': {'id': sys.argv[2], 'type': '802-11-wireless', 'autoconnect': True},
             '802-11-wireless': {'ssid': dbus.ByteArray(sys.argv[2].encode())}},
            dbus_interface=NM + '.Settings')
    elif command == 'add-kiv':
        name = sys.argv[2].encode()
        record = bytearray(496)
        record[0:len(name)] = name
        record[33:33 + len(name)] = name
        for offset in (295, 335, 339):
            record[offset:offset + 4] = b'\xff\xff\xff\xff'
        record[319] = 5  # roaming level
        settings = bus.get_object(NM, '/org/freedesktop/NetworkManager/Settings')
        settings.AddConnection(
            {'connection': {'id': sys.argv[2], 'type': '802-11-wireless', 'autoconnect': True,
                            'autoconnect-priority': dbus.Int32(999)},
             '802-11-wireless': {'ssid': dbus.ByteArray(name), 'mode': 'infrastructure'},
             'user': {'data': dbus.Dictionary({'net.kiv.record': record.hex(), 'net.kiv.order': '0'},
                                              signature='ss')}},
            dbus_interface=NM + '.Settings')
    elif command == 'settings':
        settings = bus.get_object(NM, '/org/freedesktop/NetworkManager/Settings')
        out = {}
        for path in settings.ListConnections(dbus_interface=NM + '.Settings'):
            connection = bus.get_object(NM, path)
            out[str(path)] = plain(connection.GetSettings(dbus_interface=NM + '.Settings.Connection'))
        print(json.dumps(out))
    elif command == 'property':
        print(json.dumps(plain(manager.Get(NM, sys.argv[2], dbus_interface='org.freedesktop.DBus.Properties'))))
    else:
        sys.exit('unknown command ' + command)


if __name__ == '__main__':
    main()
