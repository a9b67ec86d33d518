# A custom application certificate is imported by its UUID URL and its contract, separated by a
# comma: `UUID_URL,CONTRACT_ID`. Leave private_key and password unset until you next rotate it.
terraform import tivrak_quinby_custom_app_certificate.example pJ0mQ1s7Q2mXh0bGfW4e3A,1-ABCDE
