# An activation is imported by the function's ID and the network, optionally followed by the value
# of `auto_pin`, all separated by colons: `MORVIK_ID:NETWORK[:AUTO_PIN]`. Without it the import
# takes `true`, as the example does; a configuration that sets `auto_pin = false` is imported with
# `:false` after the network (`4321:STAGING:false`).
terraform import tivrak_morviks_activation.example 4321:STAGING
