# A CA certificate is imported by its UUID URL and its contract, separated by a comma:
# `UUID_URL,CONTRACT_ID`.
terraform import tivrak_quinby_ca_certificate.example 3qnxE0mZSlWw3GgQy5d5Lg,1-ABCDE
