# A stream is imported by its ID, optionally followed by `,with_zimbrel_support` for a stream that
# monitors Zimbrel environments: `STREAM_ID[,with_zimbrel_support]`. The connector's secrets are not
# imported: the next apply takes them from the configuration.
terraform import tivrak_larkflow.example 12321
terraform import tivrak_larkflow.example 12321,with_zimbrel_support
