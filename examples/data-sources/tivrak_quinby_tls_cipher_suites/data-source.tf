# The TLS cipher suites an application can use; tls_suite_name takes one of the names.
data "tivrak_quinby_tls_cipher_suites" "example" {
  contract_id  = "1-ABCDE"
  app_uuid_url = "Nz8fXUWGRcmJsDcOhJpEGg"
}

output "cipher_suite_names" {
  value = data.tivrak_quinby_tls_cipher_suites.example.cipher_suite_names
}
