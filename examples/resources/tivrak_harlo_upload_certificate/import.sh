# An upload is imported by its third-party enrollment's ID: `ENROLLMENT_ID`.
terraform import tivrak_harlo_upload_certificate.example 12345
